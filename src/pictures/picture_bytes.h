// A picture's bytes from the program file, read in large blocks: the
// loader reads a picture byte by byte and in sub-blocks, and a block read
// at once costs one system call where small stdio reads cost one for every
// few kilobytes. Reads answer as stdio's fgetc and fread would on the same
// file, up to and past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "container/program_file.h"

class PictureBytes {
 public:
  // Opens the program file; the first block read is `expected` bytes (the
  // picture's stored size, within limits), so a sound picture comes in one.
  explicit PictureBytes(uint32_t expected);

  bool is_open() const { return file_.is_open(); }
  void close() { file_.close(); }

  // As ProgramFile::seek; what was read in before is dropped.
  bool seek(uint32_t offset);

  // The next byte, or EOF.
  int read_byte() { return at_ < end_ ? buffer_[at_++] : refill_byte(); }

  // Up to `count` items of `size` bytes; the number of whole items read. The
  // bytes of an item cut short by the end of the file are stored too.
  size_t read(void* into, size_t size, size_t count);

  // The next `count` bytes where they lie, when all of them are read in
  // already (taken, as read would take them); else nullptr, nothing taken.
  const uint8_t* take(size_t count) {
    if (end_ - at_ < count) return nullptr;
    const uint8_t* bytes = buffer_ + at_;
    at_ += count;
    return bytes;
  }

 private:
  int refill_byte();
  // Reads the next block; false at the end of the file.
  bool refill();

  ProgramFile file_{ProgramFile::Buffering::kNone};
  size_t next_block_;
  bool ended_ = false;
  size_t at_ = 0, end_ = 0;
  // One picture is read at a time: the block buffer is the module's.
  static uint8_t buffer_[];
};
