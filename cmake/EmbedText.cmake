# embed_text(<target> OUTPUT <header> NAMESPACE <ns> SCRIPTS <name> <file> [<name> <file>...])
# Adds a header of string constants, rebuilt whenever one of the files changes.
function(embed_text target)
  cmake_parse_arguments(ARG "" "OUTPUT;NAMESPACE" "SCRIPTS" ${ARGN})
  set(names)
  set(files)
  while(ARG_SCRIPTS)
    list(POP_FRONT ARG_SCRIPTS name file)
    list(APPEND names ${name})
    list(APPEND files ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endwhile()
  add_custom_command(
    OUTPUT ${ARG_OUTPUT}
    COMMAND ${CMAKE_COMMAND} "-DOUTPUT=${ARG_OUTPUT}" "-DNAMESPACE=${ARG_NAMESPACE}"
            "-DNAMES=${names}" "-DFILES=${files}" -P ${PROJECT_SOURCE_DIR}/cmake/embed_text.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/embed_text.cmake
    COMMENT "Embedding page scripts into ${ARG_OUTPUT}"
    VERBATIM)
  target_sources(${target} PRIVATE ${ARG_OUTPUT})
endfunction()
