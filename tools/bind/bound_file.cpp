/*
 * Takes a bound reader's bytes apart by following stored offsets: stamp block to header, header to
 * both tables, page records to their items. Each record is checked against the file's size before
 * it is copied. Stored counts stay as they are in the records, and the count functions clamp them
 * for loops over the fixed-size tables.
 */
#include "bound_file.h"

#include <algorithm>
#include <cstring>

#include "executable_image.h"
#include "stamp_patch.h"

int reached_section_count(const BoundIssue& issue) {
  // The lower bound is 1, so a section_count of 0 or -3 still gives 1 and section 0 is walked.
  return std::clamp<int>(issue.header.section_count, 1, kMaxSections);
}

int shown_page_count(const BoundIssue& issue, int section) {
  // `section` is used as an index unchecked; it must be below kMaxSections, as loops up to
  // reached_section_count ensure.
  return std::clamp<int>(issue.section_table.sections[section].page_count, 0, kMaxPages);
}

int shown_item_count(int16_t item_count) { return std::clamp<int>(item_count, 0, kMaxItems); }

PictureSlots startup_pictures(const IssueHeader& header) {
  PictureSlots slots;
  // The count is copied unclamped, so that reports can show it; loops over the slots must clamp
  // it.
  slots.count = header.startup_picture_count;
  for (int n = 0; n < kMaxPictures; ++n)
    slots.offset[n] = header.startup_picture_offset[n],
    slots.size[n] = header.startup_picture_size[n];
  return slots;
}

PictureSlots farewell_pictures(const IssueHeader& header) {
  PictureSlots slots;
  slots.count = header.farewell_picture_count;
  for (int n = 0; n < kMaxPictures; ++n)
    slots.offset[n] = header.farewell_picture_offset[n],
    slots.size[n] = header.farewell_picture_size[n];
  return slots;
}

bool inside_file(uint64_t offset, uint64_t size, uint64_t file_size) {
  // Subtracting avoids the overflow that offset + size could have. With a file of 100 bytes,
  // offset 90 and size 20 fail because 20 > 10; offset 100 with size 0 passes.
  return offset <= file_size && size <= file_size - offset;
}

namespace {

template <typename Record>
bool read_record(const std::vector<uint8_t>& file, uint32_t offset, Record* record,
                 const char* what, std::string* error) {
  if (!inside_file(offset, sizeof(Record), file.size())) {
    *error = std::string(what) + " at " + std::to_string(offset) + " lies outside the file";
    return false;
  }
  // Copied bytewise because a stored offset need not be aligned for Record.
  std::memcpy(record, file.data() + offset, sizeof(Record));
  return true;
}

}  // namespace

bool read_bound_issue(const std::vector<uint8_t>& file, BoundIssue* issue, std::string* error) {
  *issue = BoundIssue{};
  if (!find_stamp_block(file, &issue->stamp_at, error)) return false;
  issue->stamp = read_stamped_block(file, issue->stamp_at);
  if (issue->stamp.stamp_crc == 0) {
    *error = "no issue attached (stamp_crc is 0)";
    return false;
  }
  // A stamp says an issue is attached, yet the file ends with the reader's
  // own image: what stripping a bound file leaves.
  const std::optional<uint64_t> image = elf_image_size(file);
  // Both conditions are needed: a file that ends with its image but still holds the header goes
  // on. Without an image size, a bad header_offset is reported by read_record instead.
  if (image && *image >= file.size() && !inside_file(issue->stamp.block.header_offset, sizeof(IssueHeader), file.size())) {
    *error = "the issue data is missing: was this file stripped?";
    return false;
  }
  // The header must come first, since it holds the offsets of both tables; || stops at the first
  // failure, whose reason stays in `error`.
  if (!read_record(file, issue->stamp.block.header_offset, &issue->header, "the IssueHeader",
                   error) ||
      !read_record(file, issue->header.section_table_offset, &issue->section_table,
                   "the SectionTable", error) ||
      !read_record(file, issue->header.page_table_offset, &issue->page_table, "the PageTable",
                   error))
    return false;
  for (int s = 0; s < reached_section_count(*issue); ++s) {
    for (int p = 0; p < shown_page_count(*issue, s); ++p) {
      const PageRecord& page = issue->page_table.pages[s][p];
      std::vector<ItemRecord>& items = issue->page_items[s][p];
      for (int i = 0; i < shown_item_count(page.item_count); ++i) {
        // Computed in 64 bits, so an items_offset near 2^32 cannot wrap round to the file's start.
        const uint64_t at = uint64_t{page.items_offset} + sizeof(ItemRecord) * i;
        // Later items lie further on still, so the list ends here and may be shorter than
        // item_count; go through it by its own size.
        if (!inside_file(at, sizeof(ItemRecord), file.size())) break;
        ItemRecord record;
        std::memcpy(&record, file.data() + at, sizeof record);
        items.push_back(record);
      }
    }
  }
  return true;
}

std::string stored_text(const char* text, size_t capacity) {
  // Without a NUL, strnlen stops at the capacity and the whole field is returned.
  return std::string(text, strnlen(text, capacity));
}
