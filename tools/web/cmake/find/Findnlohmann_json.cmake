# The browser build's JSON headers (nlohmann-json): tools/web/third_party built it.
include(${CMAKE_CURRENT_LIST_DIR}/hs_web_target.cmake)
hs_web_target(nlohmann_json::nlohmann_json INCLUDES .)
set(nlohmann_json_FOUND TRUE)
