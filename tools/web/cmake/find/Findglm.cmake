# The browser build's glm headers: tools/web/third_party built it.
include(${CMAKE_CURRENT_LIST_DIR}/hs_web_target.cmake)
hs_web_target(glm::glm INCLUDES .)
set(glm_FOUND TRUE)
