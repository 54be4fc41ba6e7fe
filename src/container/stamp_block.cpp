#include "container/stamp_block.h"

#include <cstddef>

namespace {

// Built at compile time from the format's constants, so that the 22 bytes of
// marker and ident exist only here, in the initialised data.
constexpr StampedBlock unbound_block() {
  StampedBlock b{};
  for (size_t i = 0; i < sizeof kStampMarker; ++i) b.block.marker[i] = kStampMarker[i];
  for (size_t i = 0; i < sizeof kStampIdent; ++i) b.block.ident[i] = kStampIdent[i];
  return b;
}

const volatile uint8_t* stamp_memory() {
  return reinterpret_cast<const volatile uint8_t*>(&reader_stamp);
}

uint32_t read_dword_at(size_t at) {
  const volatile uint8_t* p = stamp_memory() + at;
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

constinit StampedBlock reader_stamp = unbound_block();

void read_stamp_bytes(uint8_t bytes[sizeof(StampBlock)]) {
  const volatile uint8_t* p = stamp_memory();
  for (size_t i = 0; i < sizeof(StampBlock); ++i) bytes[i] = p[i];
}

uint32_t read_stamp_crc() { return read_dword_at(offsetof(StampedBlock, stamp_crc)); }

uint32_t read_header_offset() { return read_dword_at(offsetof(StampBlock, header_offset)); }
