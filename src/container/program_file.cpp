#include "container/program_file.h"

#include "container/issue_data.h"
#include "platform/runtime.h"

ProgramFile::ProgramFile(Buffering buffering) : file_(open_file(program_path.c_str(), "rb")) {
  if (file_ && buffering == Buffering::kNone) std::setvbuf(file_, nullptr, _IONBF, 0);
}

void ProgramFile::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

bool ProgramFile::seek(uint32_t offset) {
  const int32_t position = static_cast<int32_t>(offset);
  return position >= 0 && std::fseek(file_, position, SEEK_SET) == 0;
}

size_t ProgramFile::read(void* into, size_t size, size_t count) {
  return std::fread(into, size, count, file_);
}

void print_usage() { console_print("Usage:\n  just run the dang thing. No arguments.\n"); }
