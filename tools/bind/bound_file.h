// A bound reader taken apart again: where its StampBlock stands and the
// records a reader would read, as they are stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "container/records.h"

struct BoundIssue {
  size_t stamp_at = 0;  // file position of the StampBlock
  StampedBlock stamp{};
  IssueHeader header{};
  SectionTable section_table{};
  PageTable page_table{};
  // The ItemRecords of page p of section s, as many of item_count as lie in
  // the file, for the sections a reader can reach and pages below page_count
  // (counts clamped to the tables).
  std::vector<ItemRecord> page_items[kMaxSections][kMaxPages];
};

// Counts clamped to what the tables hold, for walking a damaged file safely.
// The sections a reader can reach: those below section_count, and section 0,
// which it loads at start-up whatever the count.
int reached_section_count(const BoundIssue& issue);
int shown_page_count(const BoundIssue& issue, int section);
int shown_item_count(int16_t item_count);

// A header's start-up or farewell pictures, copied out of the packed record.
struct PictureSlots {
  int16_t count = 0;
  uint32_t offset[kMaxPictures] = {}, size[kMaxPictures] = {};
};
PictureSlots startup_pictures(const IssueHeader& header);
PictureSlots farewell_pictures(const IssueHeader& header);

// Whether [offset, offset + size) lies inside a file of file_size bytes.
bool inside_file(uint64_t offset, uint64_t size, uint64_t file_size);

// Reads the StampBlock, the header and both tables, then the ItemTables.
// False with a reason when there is no stamp block, no issue attached, the
// issue data is missing (the file was stripped), or the header or a table
// lies outside the file; the checksum is not checked.
bool read_bound_issue(const std::vector<uint8_t>& file, BoundIssue* issue, std::string* error);

// A stored NUL-terminated text of at most `capacity` bytes.
std::string stored_text(const char* text, size_t capacity);
