/*
 * Finds the stamp block inside a reader program held in memory and reads or changes it in place,
 * without resizing the file. find_stamp_block() gives the offset that the other functions take and
 * do not check again, so it must have succeeded on the same bytes first. Changes to the block's
 * checked part need a new checksum: write_stamp() stores one through restamp(), while
 * clear_stamp() zeroes it.
 */
#include "stamp_patch.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>

namespace {

constexpr size_t kCrcAt = offsetof(StampedBlock, stamp_crc);

// Stores the lowest byte first whatever the host's byte order: 0x12345678 becomes 78 56 34 12.
void put_dword(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

bool find_stamp_block(const std::vector<uint8_t>& file, size_t* at, std::string* error) {
  uint8_t id[kStampIdLength];
  std::memcpy(id, kStampMarker, sizeof kStampMarker);
  std::memcpy(id + sizeof kStampMarker, kStampIdent, sizeof kStampIdent);
  const std::boyer_moore_horspool_searcher searcher(std::begin(id), std::end(id));
  auto find_from = [&](size_t from) -> size_t {
    if (from >= file.size()) return std::string::npos;
    const auto hit = std::search(file.begin() + static_cast<ptrdiff_t>(from), file.end(), searcher);
    return hit == file.end() ? std::string::npos : static_cast<size_t>(hit - file.begin());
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
  // Searching on from one byte after the first hit also finds an overlapping second one; with two
  // candidates there is no telling which to patch.
  if (find_from(first + 1) != std::string::npos) {
    *error = "the stamp block's identification occurs more than once";
    return false;
  }
  *at = first;
  return true;
}

StampedBlock read_stamped_block(const std::vector<uint8_t>& file, size_t at) {
  StampedBlock block;
  // Copied rather than cast, because the offset in the file need not suit the alignment of the
  // structure.
  std::memcpy(&block, file.data() + at, sizeof block);
  return block;
}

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
  // Clears from the stamp to the end of the block, checksum included, which leaves the 0 that
  // means no issue is attached. Fields before the stamp stay.
  std::memset(block + offsetof(StampBlock, stamp), 0,
              sizeof(StampedBlock) - offsetof(StampBlock, stamp));
}

// The year takes two bytes, low one first: 5 March 2024 gives E8 07 03 05, as 2024 is 0x07E8.
StampBytes date_stamp(int year, int month, int day) {
  return {static_cast<uint8_t>(year & 0xFF), static_cast<uint8_t>(year >> 8),
          static_cast<uint8_t>(month), static_cast<uint8_t>(day)};
}

StampBytes build_date_stamp() {
  std::time_t now = std::time(nullptr);
  // A non-empty SOURCE_DATE_EPOCH, in seconds since 1970, replaces the clock so that repeated
  // builds get the same stamp: 86399 still gives 1 January 1970, 86400 gives 2 January.
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch)
    now = static_cast<std::time_t>(std::strtoll(epoch, nullptr, 10));
  // The civil date of the day `now` lies in, in UTC.
  const auto day = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::from_time_t(now));
  const std::chrono::year_month_day date{day};
  return date_stamp(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                    static_cast<int>(static_cast<unsigned>(date.day())));
}
