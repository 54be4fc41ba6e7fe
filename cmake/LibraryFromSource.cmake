# Builds a library from Debian's source package with its script in scripts/
# (build-sdl2.sh TARGET BUILD_DIR and the like: the arguments after `result`,
# then this build folder) and sets `result` to the install prefix the script
# prints last. A script that fails ends the configuration.
function(quire_library_from_source script result)
  execute_process(
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/${script} ${ARGN} ${PROJECT_BINARY_DIR}
    OUTPUT_VARIABLE prefix
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${script} failed (see above)")
  endif()
  set(${result} ${prefix} PARENT_SCOPE)
endfunction()
