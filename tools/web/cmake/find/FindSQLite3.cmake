# The browser build's SQLite: tools/web/third_party built it.
include(${CMAKE_CURRENT_LIST_DIR}/hs_web_target.cmake)
hs_web_target(SQLite::SQLite3 INCLUDES . LIBS sqlite3)
set(SQLite3_FOUND TRUE)
