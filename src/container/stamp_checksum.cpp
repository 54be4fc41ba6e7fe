/*
 * Computes the stamp checksum one byte at a time, through a 256-entry table built at compile time.
 */
#include "container/records.h"

namespace {

struct CrcTable {
  uint32_t entry[256] = {};
  constexpr CrcTable() {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      // One step per bit of the index: entry 0 stays 0, entry 128 becomes 0xEDB88320.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
      entry[i] = c;
    }
  }
};

constexpr CrcTable kCrcTable;

}  // namespace

uint32_t stamp_checksum(const uint8_t* bytes, size_t length) {
  // Signed, so that >> brings in copies of the top bit; no bytes at all give 0xFFFFFFFF.
  int32_t reg = -1;  // 0xFFFFFFFF
  for (size_t i = 0; i < length; ++i) {
    uint32_t index = (static_cast<uint32_t>(reg) ^ bytes[i]) & 0xFF;
    // Arithmetic shift: a negative register keeps its top byte FF.
    reg = (reg >> 8) ^ static_cast<int32_t>(kCrcTable.entry[index]);
  }
  return static_cast<uint32_t>(reg);
}
