// The one door to the issue data: every reader of it (the records, section
// loading, pictures, texts, fonts) reads the reader's own file through a
// ProgramFile. The file is opened once by program_path, at the first read of
// the run, and that descriptor serves every ProgramFile until the run ends:
// renaming, deleting or replacing the file while the reader runs changes
// nothing it reads. Each ProgramFile keeps a position of its own and reads at
// it, so several may be open at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

class ProgramFile {
 public:
  enum class Buffering {
    kStdio,  // small reads of a few bytes at a time, served from a block
    kNone,   // the caller reads in large blocks of its own
  };

  // Takes the run's descriptor of the program file, opening it when this is
  // the first read (or program_path has changed); is_open() says whether
  // that worked.
  explicit ProgramFile(Buffering buffering = Buffering::kStdio);
  ProgramFile(const ProgramFile&) = delete;
  ProgramFile& operator=(const ProgramFile&) = delete;

  bool is_open() const { return descriptor_ >= 0; }
  // This reader is done; the run's descriptor stays open.
  void close() { descriptor_ = -1; }

  // Seeks from the start of the file to a stored offset. Stored offsets go to
  // a signed 32-bit seek, so one of 2^31 or more fails, as does a file that
  // cannot seek. A seek past the end succeeds; the read that follows finds
  // nothing.
  bool seek(uint32_t offset);

  // Reads up to `count` blocks of `size` bytes; returns how many complete
  // blocks were read (0 counts as a failed read everywhere). The position
  // moves on by the bytes read, a last partial block included.
  size_t read(void* into, size_t size, size_t count);

  // The next byte, or EOF.
  int read_byte() { return taken_ < buffered_ ? buffer_[taken_++] : refill_and_take(); }

 private:
  int refill_and_take();
  // Reads the next block into buffer_ once all of it was given out; false at
  // the end of the file or on a read error.
  bool fill();
  // Reads from the file at `position`; -1 on a read error.
  long read_at(uint64_t position, void* into, size_t size) const;

  int descriptor_ = -1;
  Buffering buffering_;
  uint64_t buffer_start_ = 0;  // file position of buffer_[0]
  size_t buffered_ = 0;        // bytes of buffer_ read in
  size_t taken_ = 0;           // of those, given out
  uint8_t buffer_[4096];
};

// "Usage:\n  just run the dang thing. No arguments.\n": for arguments, and
// when a picture finds no program file to read.
void print_usage();
