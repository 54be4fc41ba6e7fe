#include "executable_image.h"

#include <algorithm>

namespace {

// ELF64 header fields used here (offsets from the file's start):
//   04 class (2 = 64-bit)   05 data (1 = little-endian)
//   20 e_phoff (8)  28 e_shoff (8)  36 e_phentsize (2)  38 e_phnum (2)
//   3A e_shentsize (2)  3C e_shnum (2)
// Program header: 08 p_offset (8), 20 p_filesz (8).
// Section header: 04 sh_type (4, 8 = NOBITS, no bytes in the file),
//   18 sh_offset (8), 20 sh_size (8).
constexpr size_t kHeaderSize = 64;
constexpr uint32_t kNoBits = 8;

uint64_t little(const std::vector<uint8_t>& b, uint64_t at, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<uint64_t>(i)];
  return v;
}

bool inside(uint64_t at, uint64_t size, uint64_t total) { return at <= total && size <= total - at; }

}  // namespace

std::optional<uint64_t> elf_image_size(const std::vector<uint8_t>& file) {
  if (file.size() < kHeaderSize || file[0] != 0x7F || file[1] != 'E' || file[2] != 'L' || file[3] != 'F' ||
      file[4] != 2 || file[5] != 1)
    return std::nullopt;
  const uint64_t phoff = little(file, 0x20, 8), shoff = little(file, 0x28, 8);
  const uint64_t phentsize = little(file, 0x36, 2), phnum = little(file, 0x38, 2);
  const uint64_t shentsize = little(file, 0x3A, 2), shnum = little(file, 0x3C, 2);
  if ((phnum && phentsize < 0x28) || (shnum && shentsize < 0x28) || !inside(phoff, phnum * phentsize, file.size()) ||
      !inside(shoff, shnum * shentsize, file.size()))
    return std::nullopt;
  uint64_t end = std::max<uint64_t>({kHeaderSize, phoff + phnum * phentsize, shoff + shnum * shentsize});
  for (uint64_t i = 0; i < phnum; ++i) {
    const uint64_t at = phoff + i * phentsize;
    end = std::max(end, little(file, at + 0x08, 8) + little(file, at + 0x20, 8));
  }
  for (uint64_t i = 0; i < shnum; ++i) {
    const uint64_t at = shoff + i * shentsize;
    if (little(file, at + 0x04, 4) != kNoBits) end = std::max(end, little(file, at + 0x18, 8) + little(file, at + 0x20, 8));
  }
  return end;
}
