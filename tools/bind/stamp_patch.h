// Finding and writing the StampBlock in a reader's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "container/records.h"
#include "issue_outline.h"

// The block's position: marker and ident must occur exactly once. False with
// a reason otherwise.
bool find_stamp_block(const std::vector<uint8_t>& file, size_t* at, std::string* error);

StampedBlock read_stamped_block(const std::vector<uint8_t>& file, size_t at);

// Writes stamp and header_offset into the block, then the matching stamp_crc.
void write_stamp(std::vector<uint8_t>* file, size_t at, const StampBytes& stamp,
                 uint32_t header_offset);

// Makes stamp_crc match the block's bytes as they stand (after a patch).
void restamp(std::vector<uint8_t>* file, size_t at);

// Back to the block a reader is built with: stamp, header_offset and
// stamp_crc all zero.
void clear_stamp(std::vector<uint8_t>* file, size_t at);

// The stamp for a date: the year as a little-endian word, month, day.
StampBytes date_stamp(int year, int month, int day);
// Today's date (UTC), or the date of SOURCE_DATE_EPOCH when it is set.
StampBytes build_date_stamp();
