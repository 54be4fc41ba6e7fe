// The self-contained reader is linked on Debian 12 (glibc 2.36), but runs on
// glibc 2.34 and later. The C++ runtime and the unwinder that are linked into
// it ask for two functions newer than 2.34; they are given here, so the
// executable never names those glibc versions. Both stay inside the
// executable: nothing exports them, so libraries loaded later still find
// glibc's own.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <link.h>
#include <stdlib.h>
#include <sys/random.h>
#include <unistd.h>

#include <cstdint>

namespace {

// Fills `bytes` from the kernel's random source: getrandom where the kernel
// has it, else /dev/urandom. A process that cannot get random bytes has no
// safe way on, so it stops, as glibc's own arc4random does.
void fill_random(void* bytes, size_t size) {
  auto* out = static_cast<uint8_t*>(bytes);
  while (size > 0) {
    const ssize_t n = getrandom(out, size, 0);
    if (n > 0) {
      out += n;
      size -= static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  if (size == 0) return;
  const int device = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  while (device >= 0 && size > 0) {
    const ssize_t n = read(device, out, size);
    if (n <= 0 && !(n < 0 && errno == EINTR)) break;
    if (n > 0) {
      out += n;
      size -= static_cast<size_t>(n);
    }
  }
  if (device >= 0) close(device);
  if (size != 0) abort();
}

struct ObjectSearch {
  uintptr_t address;
  dl_find_object* result;
  bool found;
};

// One loaded object: if one of its loadable segments holds the address, its
// bounds and its frame table (PT_GNU_EH_FRAME) are the answer.
int search_object(dl_phdr_info* info, size_t, void* data) {
  auto* search = static_cast<ObjectSearch*>(data);
  uintptr_t low = UINTPTR_MAX, high = 0;
  void* frame_table = nullptr;
  bool holds_address = false;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
    if (segment.p_type == PT_LOAD) {
      if (start < low) low = start;
      if (start + segment.p_memsz > high) high = start + segment.p_memsz;
      if (search->address >= start && search->address < start + segment.p_memsz)
        holds_address = true;
    } else if (segment.p_type == PT_GNU_EH_FRAME) {
      frame_table = reinterpret_cast<void*>(start);
    }
  }
  if (!holds_address) return 0;
  *search->result = dl_find_object{};
  search->result->dlfo_map_start = reinterpret_cast<void*>(low);
  search->result->dlfo_map_end = reinterpret_cast<void*>(high);
  search->result->dlfo_eh_frame = frame_table;
  search->found = true;
  return 1;
}

}  // namespace

extern "C" {

// std::random_device's default source (glibc 2.36).
__attribute__((visibility("hidden"))) uint32_t arc4random() noexcept {
  uint32_t value;
  fill_random(&value, sizeof value);
  return value;
}

// How the unwinder finds the frame table of the code that threw (glibc 2.35).
// The link map is left out: the unwinder reads only the bounds and the table.
__attribute__((visibility("hidden"))) int _dl_find_object(void* address,
                                                           dl_find_object* result) noexcept {
  ObjectSearch search{reinterpret_cast<uintptr_t>(address), result, false};
  dl_iterate_phdr(search_object, &search);
  return search.found ? 0 : -1;
}

}  // extern "C"
