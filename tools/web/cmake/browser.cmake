# The browser build (Emscripten): the same targets as on Linux, with the
# libraries tools/web/third_party built for WebAssembly under
# HS_WEB_PREFIX. The finders in find/ stand in for CMake's and
# pkg-config's, so the modules' own find_package and pkg_check_modules
# calls stay as they are.
if(NOT HS_WEB_PREFIX OR NOT EXISTS ${HS_WEB_PREFIX}/include/SDL2/SDL.h)
  message(FATAL_ERROR "HS_WEB_PREFIX must name the libraries tools/web/third_party built (tools/web/build sets it)")
endif()
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/find)
# Emscripten looks for headers and libraries only under its roots.
list(APPEND CMAKE_FIND_ROOT_PATH ${HS_WEB_PREFIX})

# The standard library here lacks <coroutine> and the float overloads of
# <charconv>; tools/web/compat supplies them, and the GL header.
set(hs_web_compat ${PROJECT_SOURCE_DIR}/tools/web/compat)
include_directories(BEFORE SYSTEM ${hs_web_compat})
add_compile_options("SHELL:-include ${hs_web_compat}/float_charconv.h")
# Clang reads the coroutine promise through std::experimental and says so.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# EM_ASM's JavaScript names its arguments $0, $1...
add_compile_options(-Wno-dollar-in-identifier-extension)

# hs_browser_app(TARGET): links the game as huntscope.js and huntscope.wasm,
# with the content packed beside them (huntscope.data), mounted at /content.
function(hs_browser_app target)
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1
    -lidbfs.js -lopenal
    "-sEXPORTED_FUNCTIONS=['_main','_hs_page_step','_hs_page_turn','_hs_page_gyro','_malloc','_free']"
    "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','ccall','cwrap','UTF8ToString','ENV','addRunDependency','removeRunDependency']"
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
    "SHELL:--exclude-file ${PROJECT_SOURCE_DIR}/content/*.md")
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
endfunction()
