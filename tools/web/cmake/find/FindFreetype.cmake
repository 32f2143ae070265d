# The browser build's FreeType: tools/web/third_party built it.
include(${CMAKE_CURRENT_LIST_DIR}/hs_web_target.cmake)
hs_web_target(Freetype::Freetype INCLUDES freetype2 LIBS freetype z)
set(Freetype_FOUND TRUE)
