# Runs the context generator on a faulty input and passes only if it fails with the expected
# message. -DCOMMAND=<list> -DEXPECTED=<regex>
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE result ERROR_VARIABLE error OUTPUT_QUIET)
if(result EQUAL 0)
  message(FATAL_ERROR "the generator accepted a faulty input")
endif()
if(NOT error MATCHES "${EXPECTED}")
  message(FATAL_ERROR "unexpected message:\n${error}\nexpected to match: ${EXPECTED}")
endif()
