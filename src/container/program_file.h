// The one door to the issue data: every reader of it (the records, section
// loading, pictures, texts, fonts) reads the reader's own file through a
// ProgramFile. Nothing keeps the file open between reads: each reader opens
// it by program_path, seeks to a stored offset, reads and closes it again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

class ProgramFile {
 public:
  enum class Buffering {
    kStdio,  // small reads of a few bytes at a time
    kNone,   // the caller reads in large blocks of its own
  };

  // Opens program_path for reading as untranslated bytes; is_open() says
  // whether that worked.
  explicit ProgramFile(Buffering buffering = Buffering::kStdio);
  ~ProgramFile() { close(); }
  ProgramFile(const ProgramFile&) = delete;
  ProgramFile& operator=(const ProgramFile&) = delete;

  bool is_open() const { return file_ != nullptr; }
  void close();

  // Seeks from the start of the file to a stored offset. Stored offsets go to
  // a signed 32-bit seek, so one of 2^31 or more fails, as does any failed
  // seek. A seek past the end succeeds; the read that follows finds nothing.
  bool seek(uint32_t offset);

  // Reads up to `count` blocks of `size` bytes; returns how many complete
  // blocks were read (0 counts as a failed read everywhere).
  size_t read(void* into, size_t size, size_t count);

  // The next byte, or EOF.
  int read_byte() { return std::fgetc(file_); }

 private:
  FILE* file_ = nullptr;
};

// "Usage:\n  just run the dang thing. No arguments.\n": for arguments, and
// when a picture finds no program file to read.
void print_usage();
