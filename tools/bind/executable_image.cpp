#include "executable_image.h"

#include <algorithm>
#include <cstddef>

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

// The PE fields read here, as offsets:
//   MS-DOS header  3C e_lfanew (4): where "PE\0\0" stands
//   COFF header    (after the 4 signature bytes) 10 SizeOfOptionalHeader (2)
//   optional header, from its start, 24 bytes after e_lfanew:
//     00 Magic (2): 0x10B PE32, 0x20B PE32+
//     40 CheckSum (4)
//     5C / 6C NumberOfRvaAndSizes (4), PE32 / PE32+
//     60 / 70 the data directory, 8 bytes an entry (offset or address, size);
//             entry 4, the security entry, holds a file offset
constexpr uint64_t kNewHeaderPointer = 0x3C;
constexpr uint64_t kCoffHeaderSize = 20;
constexpr uint64_t kOptionalSizeField = 4 + 16;
constexpr uint16_t kPe32 = 0x10B, kPe32Plus = 0x20B;
constexpr uint32_t kSecurityEntry = 4;
constexpr uint64_t kDirectoryEntrySize = 8;
constexpr uint64_t kCheckSumField = 0x40;

// The image checksum of the optional header: the file's 16-bit little-endian
// words added with their carries folded back in, the checksum field itself
// left out, then the file's length added.
uint32_t image_checksum(const std::vector<uint8_t>& file, uint64_t field_at) {
  uint64_t sum = 0;
  for (uint64_t at = 0; at < file.size(); at += 2) {
    if (at >= field_at && at < field_at + 4) continue;
    sum += file[at] | (at + 1 < file.size() ? file[at + 1] << 8 : 0);
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint32_t>(sum + file.size());
}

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


std::optional<CertificateTable> certificate_table(const std::vector<uint8_t>& file) {
  if (file.size() < kNewHeaderPointer + 4 || file[0] != 'M' || file[1] != 'Z') return std::nullopt;
  const uint64_t pe = little(file, kNewHeaderPointer, 4);
  if (!inside(pe, 4 + kCoffHeaderSize, file.size()) || little(file, pe, 4) != 0x4550) return std::nullopt;
  const uint64_t optional = pe + 4 + kCoffHeaderSize;
  const uint64_t optional_size = little(file, pe + kOptionalSizeField, 2);
  if (!inside(optional, optional_size, file.size()) || optional_size < 2) return std::nullopt;
  const uint64_t magic = little(file, optional, 2);
  if (magic != kPe32 && magic != kPe32Plus) return std::nullopt;
  const uint64_t count_at = optional + (magic == kPe32 ? 0x5C : 0x6C);
  const uint64_t entry_at = optional + (magic == kPe32 ? 0x60 : 0x70) + kSecurityEntry * kDirectoryEntrySize;
  if (entry_at + kDirectoryEntrySize > optional + optional_size ||
      little(file, count_at, 4) <= kSecurityEntry)
    return std::nullopt;
  CertificateTable table;
  table.entry_at = entry_at;
  table.checksum_at = optional + kCheckSumField;
  table.offset = static_cast<uint32_t>(little(file, entry_at, 4));
  table.size = static_cast<uint32_t>(little(file, entry_at + 4, 4));
  if (table.offset == 0 && table.size == 0) return std::nullopt;
  return table;
}

bool remove_signature(std::vector<uint8_t>* file, bool* removed, std::string* error) {
  *removed = false;
  const std::optional<CertificateTable> table = certificate_table(*file);
  if (!table) return true;
  if (!inside(table->offset, table->size, file->size()) || table->offset + uint64_t{table->size} != file->size()) {
    *error = "its signature's certificate table (" + std::to_string(table->size) + " bytes at " +
             std::to_string(table->offset) + ") is not at the end of the file, where signing tools put it";
    return false;
  }
  file->resize(table->offset);
  std::fill(file->begin() + static_cast<ptrdiff_t>(table->entry_at),
            file->begin() + static_cast<ptrdiff_t>(table->entry_at + kDirectoryEntrySize), 0);
  // The signing tool's checksum covered the table; the one made again is
  // the program's as it was before it was signed.
  const uint32_t checksum = image_checksum(*file, table->checksum_at);
  for (int i = 0; i < 4; ++i) (*file)[table->checksum_at + i] = static_cast<uint8_t>(checksum >> (8 * i));
  *removed = true;
  return true;
}
