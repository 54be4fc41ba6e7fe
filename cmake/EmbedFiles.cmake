# cmake -DOUTPUT=file.cpp -DNAME=symbol -DBASE=dir -DFILES="a;b" -P EmbedFiles.cmake
#
# Writes a C++ source that holds the files, each under its path relative to
# BASE, as `const std::vector<EmbeddedFile>& NAME()` (embedded_files.h):
# every byte an escape, so any file survives as it is.
set(body "")
foreach(file IN LISTS FILES)
  file(READ ${file} hex HEX)
  file(RELATIVE_PATH name ${BASE} ${file})
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  set(lines "    \"\"\n")
  set(offset 0)
  while(offset LESS digits)
    string(SUBSTRING "${hex}" ${offset} 80 chunk)
    string(REGEX REPLACE "(..)" "\\\\x\\1" chunk "${chunk}")
    string(APPEND lines "    \"${chunk}\"\n")
    math(EXPR offset "${offset} + 80")
  endwhile()
  string(APPEND body "    {\"${name}\", std::string_view(\n${lines}    , ${size})},\n")
endforeach()
file(WRITE ${OUTPUT}.new "// Made by cmake/EmbedFiles.cmake from the files it names; not to be edited.
#include \"embedded_files.h\"

const std::vector<EmbeddedFile>& ${NAME}() {
  static const std::vector<EmbeddedFile> files = {
${body}  };
  return files;
}
")
# Only a change of contents makes what includes it build again.
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
