# Writes a package code into the package-type marker of a packaged copy of the executable, with
# the project's one tool for it. Any doubt about the marker stops the packaging, so no package
# leaves with a wrong or missing marker.
function(stamp_package_type tool code executable)
  execute_process(COMMAND "${tool}" "${code}" "${executable}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "Packaging stopped: the package-type marker of ${executable} "
                        "was not set to ${code} (see the message above)")
  endif()
endfunction()
