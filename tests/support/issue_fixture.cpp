/*
 * Turns an outline into a real file and makes the in-process reader use it. The constructor lays
 * out the issue, fills bytes, writes them to a temporary file, then sets the global program_path
 * and reader_stamp. Later edits change bytes in memory and reach the disk only through rewrite().
 */
#include "support/issue_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "container/issue_data.h"
#include "container/stamp_block.h"

AttachedIssue::AttachedIssue(const IssueOutline& outline) {
  std::string error;
  EXPECT_TRUE(lay_out_issue(outline, kImageSize, &layout, &error)) << error;
  bytes.assign(kImageSize, 0);
  bytes.insert(bytes.end(), layout.data.begin(), layout.data.end());
  std::string name = (std::filesystem::temp_directory_path() / "quire-issue-XXXXXX").string();
  // mkstemp fills in the X's within name and creates the file, so the descriptor can be closed at
  // once and rewrite() reopens it by path.
  const int fd = mkstemp(name.data());
  EXPECT_GE(fd, 0);
  if (fd >= 0) close(fd);
  path_ = name;
  rewrite();
  program_path = path_;
  stamp(layout.header_offset);
}

AttachedIssue::~AttachedIssue() { unlink(path_.c_str()); }

void AttachedIssue::put_word(uint64_t at, int16_t value) {
  // at counts from the start of the file, leading image included, and at + 2 must not exceed
  // bytes.size().
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

void AttachedIssue::put_dword(uint64_t at, uint32_t value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

void AttachedIssue::rewrite() const {
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void AttachedIssue::stamp(uint32_t header_offset) const {
  reader_stamp.block.header_offset = header_offset;
  // The checksum covers the block alone, so it is taken after header_offset is set.
  reader_stamp.stamp_crc =
      stamp_checksum(reinterpret_cast<const uint8_t*>(&reader_stamp.block), sizeof(StampBlock));
}

ItemOutline test_item(uint8_t kind, int16_t x, int16_t y, int16_t width, int16_t height) {
  ItemOutline item;
  item.kind = kind;
  item.x = x, item.y = y, item.width = width, item.height = height;
  return item;
}

PageOutline test_page(int items, int16_t colour) {
  PageOutline page;
  page.background = {0, 0, 622, 462, colour};
  for (int i = 0; i < items; ++i) page.items.push_back(test_item(kItemNone));
  return page;
}

SectionOutline test_section(const std::string& label, int pages, int items_per_page) {
  SectionOutline section;
  section.label = label;
  for (int p = 0; p < pages; ++p) section.pages.push_back(test_page(items_per_page));
  return section;
}
