/*
 * Serves reads by explicit file position, with one descriptor shared through container.run_file.
 * The constructor takes that descriptor, seek empties the buffer, and read and read_byte give out
 * what is buffered before going on at buffer_start_ + buffered_.
 */
#include "container/program_file.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "container/issue_data.h"
#include "platform/runtime.h"

namespace {

int run_descriptor() {
  RunProgramFile& run_file = container.run_file;
  if (run_file.descriptor >= 0 && run_file.path == program_path) return run_file.descriptor;
  // Closes the old descriptor first; a failed open leaves -1 and an empty path, so the next
  // ProgramFile tries again.
  run_file = {};
  run_file.descriptor = open_read_descriptor(program_path.c_str());
  if (run_file.descriptor >= 0) run_file.path = program_path;
  return run_file.descriptor;
}

}  // namespace

ProgramFile::ProgramFile(Buffering buffering) : descriptor_(run_descriptor()), buffering_(buffering) {}

bool ProgramFile::seek(uint32_t offset) {
  const int32_t position = static_cast<int32_t>(offset);
  // The shared descriptor's own position is never read from; moving it
  // only asks whether the file can seek at all.
  if (position < 0 || !seek_descriptor(descriptor_, position)) return false;
  buffer_start_ = static_cast<uint64_t>(position);
  buffered_ = taken_ = 0;
  return true;
}

long ProgramFile::read_at(uint64_t position, void* into, size_t size) const {
  return read_descriptor_at(descriptor_, position, into, size);
}

size_t ProgramFile::read(void* into, size_t size, size_t count) {
  if (size == 0 || count == 0 || descriptor_ < 0) return 0;
  auto* out = static_cast<uint8_t*>(into);
  const size_t wanted = size * count;
  // With 4096 bytes buffered from position 0 and 3996 taken, a read of 5000 copies 100 here, then
  // asks for 4900 at position 4096.
  size_t done = std::min(wanted, buffered_ - taken_);
  std::memcpy(out, buffer_ + taken_, done);
  taken_ += done;
  while (done < wanted) {
    const size_t left = wanted - done;
    if (buffering_ == Buffering::kNone || left >= sizeof buffer_) {
      // Large reads go straight into the caller's memory.
      buffer_start_ += buffered_;
      buffered_ = taken_ = 0;
      const long got = read_at(buffer_start_, out + done, left);
      if (got <= 0) break;
      buffer_start_ += static_cast<uint64_t>(got);
      done += static_cast<size_t>(got);
      continue;
    }
    if (!fill()) break;
    taken_ = std::min(left, buffered_);
    std::memcpy(out + done, buffer_, taken_);
    done += taken_;
  }
  // If 10 bytes arrive for blocks of 4, this returns 2.
  return done / size;
}

bool ProgramFile::fill() {
  buffer_start_ += buffered_;
  buffered_ = taken_ = 0;
  // Unbuffered readers fetch a single byte, so nothing is read ahead.
  const size_t block = buffering_ == Buffering::kNone ? 1 : sizeof buffer_;
  const long got = read_at(buffer_start_, buffer_, block);
  if (got <= 0) return false;
  buffered_ = static_cast<size_t>(got);
  return true;
}

// fill() succeeds only with at least one byte, so buffer_[0] is valid.
int ProgramFile::refill_and_take() { return descriptor_ >= 0 && fill() ? buffer_[taken_++] : EOF; }

void print_usage() { console_print("Usage:\n  just run the dang thing. No arguments.\n"); }
