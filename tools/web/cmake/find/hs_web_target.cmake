# hs_web_target(NAME INCLUDES dirs... LIBS libs...): an imported target of
# the browser build's prefix, made once.
function(hs_web_target name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  if(TARGET ${name})
    return()
  endif()
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(includes)
  foreach(dir ${ARG_INCLUDES})
    list(APPEND includes ${HS_WEB_PREFIX}/include/${dir})
  endforeach()
  set(libs)
  foreach(lib ${ARG_LIBS})
    list(APPEND libs ${HS_WEB_PREFIX}/lib/lib${lib}.a)
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
                                           INTERFACE_LINK_LIBRARIES "${libs};${ARG_OPTIONS}")
endfunction()
