# The browser build asks no pkg-config: pkg_check_modules(PREFIX REQUIRED
# IMPORTED_TARGET module) makes PkgConfig::PREFIX from what
# tools/web/third_party built, or from what Emscripten provides itself.
include(${CMAKE_CURRENT_LIST_DIR}/hs_web_target.cmake)
set(PKG_CONFIG_FOUND TRUE)
set(PkgConfig_FOUND TRUE)
function(pkg_check_modules prefix)
  set(modules ${ARGN})
  list(REMOVE_ITEM modules REQUIRED QUIET IMPORTED_TARGET GLOBAL)
  if(modules STREQUAL "bullet")
    hs_web_target(PkgConfig::${prefix} INCLUDES bullet LIBS BulletDynamics BulletCollision LinearMath)
  elseif(modules STREQUAL "epoxy")
    # GL comes from Emscripten's WebGL 2 library; tools/web/compat holds
    # the header the renderer includes.
    hs_web_target(PkgConfig::${prefix})
  elseif(modules STREQUAL "openal")
    # Emscripten's OpenAL on Web Audio (-lopenal at the link).
    hs_web_target(PkgConfig::${prefix})
  else()
    message(FATAL_ERROR "the browser build knows no pkg-config module '${modules}' (tools/web/cmake/find)")
  endif()
  set(${prefix}_FOUND TRUE PARENT_SCOPE)
endfunction()
