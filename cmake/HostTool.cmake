# Build-time tools run on the build machine. A cross build imports each one built for the host
# from the path in `variable` (scripts/build-windows.sh builds them in build-host/) and leaves
# the calling file; a native build goes on to build it there.
macro(host_tool target variable)
  if(CMAKE_CROSSCOMPILING)
    set(${variable} "" CACHE FILEPATH "${target} built for the host")
    if(NOT EXISTS "${${variable}}")
      message(FATAL_ERROR "A cross build needs ${variable}, ${target} built for the host")
    endif()
    add_executable(${target} IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${${variable}}")
    return()
  endif()
endmacro()
