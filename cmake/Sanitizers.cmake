# Sanitizer and fuzzing builds (scripts/fuzz-and-sanitize.sh makes one with both):
#   -DSOLVANE_SANITIZE=address,undefined   every target instrumented, any finding fatal, and the
#                                          standard library's own bounds checks on
#   -DSOLVANE_FUZZ=ON                      with clang: coverage for libFuzzer, and fuzz/ built
set(SOLVANE_SANITIZE "" CACHE STRING "Sanitizers to build with, as for -fsanitize=")
option(SOLVANE_FUZZ "Build the libFuzzer targets in fuzz/ (clang only)" OFF)

if(SOLVANE_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "SOLVANE_FUZZ needs clang, for libFuzzer")
endif()
if(SOLVANE_SANITIZE)
  add_compile_options(-fsanitize=${SOLVANE_SANITIZE} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=${SOLVANE_SANITIZE})
endif()
if(SOLVANE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# For code that runs in a process we do not start ourselves, such as the engine's web process,
# which carries no sanitizer runtime and could not load an instrumented module.
function(solvane_without_sanitizers target)
  if(SOLVANE_SANITIZE OR SOLVANE_FUZZ)
    target_compile_options(${target} PRIVATE -fno-sanitize=all)
    target_link_options(${target} PRIVATE -fno-sanitize=all)
  endif()
endfunction()
