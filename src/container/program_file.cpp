#include "container/program_file.h"

#include "container/issue_data.h"
#include "platform/runtime.h"

FILE* open_program_file() { return std::fopen(program_path.c_str(), "rb"); }

bool seek_program_file(FILE* file, uint32_t offset) {
  const int32_t position = static_cast<int32_t>(offset);
  return position >= 0 && std::fseek(file, position, SEEK_SET) == 0;
}

size_t read_program_file(FILE* file, void* into, size_t size, size_t count) {
  return std::fread(into, size, count, file);
}

void fail_program_file(FILE* file, const char* message) {
  if (file) std::fclose(file);
  console_print("%s", message);
  exit_program(kExitFailure);
}
