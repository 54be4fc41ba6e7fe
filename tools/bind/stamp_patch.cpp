/*
 * Finds the stamp block in a reader's bytes and patches it in place. The position from
 * find_stamp_block is what the other functions take as `at`; they do not check it again. The
 * checksum covers the whole StampBlock, so each change to it must be followed by restamp, as
 * write_stamp does itself.
 */
#include "stamp_patch.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr size_t kCrcAt = offsetof(StampedBlock, stamp_crc);

// Low byte first whatever the host's order: 0x01020304 is stored as 04 03 02 01.
void put_dword(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

bool find_stamp_block(const std::vector<uint8_t>& file, size_t* at, std::string* error) {
  uint8_t id[kStampIdLength];
  std::memcpy(id, kStampMarker, sizeof kStampMarker);
  std::memcpy(id + sizeof kStampMarker, kStampIdent, sizeof kStampIdent);
  auto find_from = [&](size_t from) -> size_t {
    if (from >= file.size()) return std::string::npos;
    const void* hit = memmem(file.data() + from, file.size() - from, id, sizeof id);
    return hit ? static_cast<size_t>(static_cast<const uint8_t*>(hit) - file.data())
               : std::string::npos;
  };
  const size_t first = find_from(0);
  if (first == std::string::npos) {
    *error = "no stamp block (not a quire reader)";
    return false;
  }
  if (file.size() - first < sizeof(StampedBlock)) {
    *error = "the stamp block is cut short";
    return false;
  }
  // Searching on from first + 1 finds even an overlapping second match. With two matches there is
  // no telling which block the reader uses.
  if (find_from(first + 1) != std::string::npos) {
    *error = "the stamp block's identification occurs more than once";
    return false;
  }
  *at = first;
  return true;
}

StampedBlock read_stamped_block(const std::vector<uint8_t>& file, size_t at) {
  StampedBlock block;
  std::memcpy(&block, file.data() + at, sizeof block);
  return block;
}

// The header offset goes in before the checksum is tried, as it counts towards it. When the stamp
// is varied, the day stored differs from the one in `stamp`.
void write_stamp(std::vector<uint8_t>* file, size_t at, const StampBytes& stamp,
                 uint32_t header_offset) {
  uint8_t* block = file->data() + at;
  std::memcpy(block + offsetof(StampBlock, stamp), stamp.data(), stamp.size());
  put_dword(block + offsetof(StampBlock, header_offset), header_offset);
  // A checksum of 0 means "no issue attached": in the rare case the stamp
  // gives one, its last byte is varied until it does not.
  while (stamp_checksum(block, sizeof(StampBlock)) == 0) ++block[offsetof(StampBlock, stamp) + 3];
  restamp(file, at);
}

void restamp(std::vector<uint8_t>* file, size_t at) {
  uint8_t* block = file->data() + at;
  put_dword(block + kCrcAt, stamp_checksum(block, sizeof(StampBlock)));
}

void clear_stamp(std::vector<uint8_t>* file, size_t at) {
  uint8_t* block = file->data() + at;
  // Clears from the stamp to the end of the block, stamp_crc included, and leaves the bytes before
  // it, so the block can be found again.
  std::memset(block + offsetof(StampBlock, stamp), 0,
              sizeof(StampedBlock) - offsetof(StampBlock, stamp));
}

StampBytes date_stamp(int year, int month, int day) {
  // 5 March 2024 gives E8 07 03 05, as 2024 is 0x07E8.
  return {static_cast<uint8_t>(year & 0xFF), static_cast<uint8_t>(year >> 8),
          static_cast<uint8_t>(month), static_cast<uint8_t>(day)};
}

StampBytes build_date_stamp() {
  std::time_t now = std::time(nullptr);
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch)
    now = static_cast<std::time_t>(std::strtoll(epoch, nullptr, 10));
  std::tm utc{};
  gmtime_r(&now, &utc);
  // tm_year counts from 1900 and tm_mon from 0.
  return date_stamp(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
}
