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

# Writes READER.sources into the build folder: one line that names the
# reader and, for each library it links in, the Debian source package and
# version it was built from (the lines of the .sources files the scripts
# leave in their prefixes) or the Debian package installed here
# (`packages`). make prints these lines at the end of a build.
function(quire_write_reader_sources reader)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PREFIXES;PACKAGES")
  set(parts)
  foreach(prefix ${arg_PREFIXES})
    file(STRINGS ${prefix}/.sources lines)
    list(APPEND parts ${lines})
  endforeach()
  foreach(package ${arg_PACKAGES})
    execute_process(COMMAND dpkg-query -W "-f=\${Version}" ${package}
                    OUTPUT_VARIABLE version RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0)
      set(version "?")
    endif()
    list(APPEND parts "${package} ${version} (installed)")
  endforeach()
  list(JOIN parts ", " text)
  file(WRITE ${PROJECT_BINARY_DIR}/${reader}.sources "${reader}: ${text}\n")
endfunction()
