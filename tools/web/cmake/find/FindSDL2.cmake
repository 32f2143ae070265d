# The browser build's SDL2: tools/web/third_party built it.
include(${CMAKE_CURRENT_LIST_DIR}/hs_web_target.cmake)
hs_web_target(SDL2::SDL2 INCLUDES . SDL2 LIBS SDL2)
set(SDL2_FOUND TRUE)
