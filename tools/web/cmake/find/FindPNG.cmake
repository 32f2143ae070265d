# The browser build's libpng: tools/web/third_party built it.
include(${CMAKE_CURRENT_LIST_DIR}/hs_web_target.cmake)
hs_web_target(PNG::PNG INCLUDES . LIBS png16 z)
set(PNG_FOUND TRUE)
