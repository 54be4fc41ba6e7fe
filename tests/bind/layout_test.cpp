// The issue data as build lays it out: every object in its place with its
// 0xFF, the tables back to back and the header last.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bind.h"
#include "layout.h"
#include "stamp_patch.h"

namespace {

ObjectFile object(const std::string& name, size_t size, char fill) {
  return ObjectFile{name, std::vector<uint8_t>(size, static_cast<uint8_t>(fill))};
}

ItemOutline item(uint8_t kind, std::optional<ObjectFile> file) {
  ItemOutline i;
  i.kind = kind;
  i.x = 1, i.y = 2, i.width = 3, i.height = 4;
  i.object = std::move(file);
  return i;
}

// Two font slots (one without a file), one start-up and one farewell
// picture, section 0 with one item and two pages (items 2 and 0), section 1
// with one page of one item.
IssueOutline small_issue() {
  IssueOutline outline;
  outline.fonts = {{object("f", 5, 'F'), "t'helv'"}, {std::nullopt, "n1"}};
  outline.startup_pictures = {object("s", 3, 'S')};
  outline.farewell_pictures = {object("w", 2, 'W')};
  SectionOutline zero;
  zero.label = "0=ZERO";
  zero.items = {item(kItemImage, object("i", 4, 'I'))};
  PageOutline a, b;
  a.items = {item(kItemVoid, object("v", 6, 'V')), item(kItemText, object("t", 1, 'T'))};
  zero.pages = {a, b};
  SectionOutline one;
  one.label = "1";
  PageOutline c;
  c.items = {item(kItemNone, std::nullopt)};
  one.pages = {c};
  outline.sections = {zero, one};
  return outline;
}

TEST(Layout, EverythingInItsOrderAndPlace) {
  constexpr uint64_t kImage = 1000;
  IssueLayout layout;
  std::string error;
  ASSERT_TRUE(lay_out_issue(small_issue(), kImage, &layout, &error)) << error;
  const std::vector<uint8_t>& d = layout.data;
  const IssueHeader& h = layout.header;
  auto at = [&](uint64_t offset) { return d.at(offset - kImage); };

  // Objects from the image on: 0xFF and the object each time.
  const struct {
    uint32_t offset, size;
    char fill;
  } objects[] = {
      {h.font_offset[0], h.font_size[0], 'F'},
      {h.startup_picture_offset[0], h.startup_picture_size[0], 'S'},
      {h.farewell_picture_offset[0], h.farewell_picture_size[0], 'W'},
      {layout.section_table.sections[0].items[0].offset, 4, 'I'},
  };
  uint64_t next = kImage;
  for (const auto& o : objects) {
    EXPECT_EQ(at(next), 0xFF);
    EXPECT_EQ(o.offset, next + 1);
    for (uint32_t i = 0; i < o.size; ++i) EXPECT_EQ(at(o.offset + i), o.fill);
    next = o.offset + o.size;
  }
  EXPECT_EQ(+h.font_size[1], 0u);
  EXPECT_EQ(+h.font_offset[1], 0u);
  EXPECT_STREQ(h.font_options[1], "n1");

  // The page items' objects follow the section's (V then T), then one 0xFF
  // and the ItemTables: page A's two records, page B's none, then section 1
  // page A's one record, which has no object.
  EXPECT_EQ(next, 1000u + 6 + 4 + 3 + 5);
  EXPECT_EQ(at(next), 0xFF);
  EXPECT_EQ(at(next + 1), 'V');
  EXPECT_EQ(at(next + 7), 0xFF);
  EXPECT_EQ(at(next + 8), 'T');
  const uint64_t tables = next + 9;
  EXPECT_EQ(at(tables), 0xFF);
  const PageTable& pt = layout.page_table;
  EXPECT_EQ(+pt.pages[0][0].items_offset, tables + 1);
  EXPECT_EQ(+pt.pages[0][0].item_count, 2);
  EXPECT_EQ(+pt.pages[0][1].items_offset, tables + 1 + 34);
  EXPECT_EQ(+pt.pages[0][1].item_count, 0);
  EXPECT_EQ(+pt.pages[1][0].items_offset, tables + 1 + 34);
  ItemRecord first, last;
  std::memcpy(&first, &d[tables + 1 - kImage], sizeof first);
  std::memcpy(&last, &d[tables + 1 + 34 - kImage], sizeof last);
  EXPECT_EQ(+first.offset, next + 1);
  EXPECT_EQ(+first.size, 6u);
  EXPECT_EQ(+first.kind, kItemVoid);
  EXPECT_EQ(+first.height, 4);
  EXPECT_EQ(+last.offset, 0u);
  EXPECT_EQ(+last.size, 0u);

  // PageTable, SectionTable and the header, back to back to the end.
  EXPECT_EQ(+h.page_table_offset, tables + 1 + 51);
  EXPECT_EQ(+h.section_table_offset, h.page_table_offset + sizeof(PageTable));
  EXPECT_EQ(layout.header_offset, +h.section_table_offset + sizeof(SectionTable));
  EXPECT_EQ(kImage + d.size(), layout.header_offset + sizeof(IssueHeader));
  EXPECT_EQ(std::memcmp(&d[layout.header_offset - kImage], &h, sizeof h), 0);
  EXPECT_EQ(std::memcmp(&d[h.section_table_offset - kImage], &layout.section_table,
                        sizeof(SectionTable)),
            0);

  EXPECT_EQ(+h.reserved, 1);
  EXPECT_EQ(+h.section_count, 2);
  EXPECT_EQ(+h.font_count, 2);
  EXPECT_EQ(+layout.section_table.sections[0].page_count, 2);
  EXPECT_EQ(+layout.section_table.sections[0].item_count, 1);
  EXPECT_STREQ(layout.section_table.sections[1].label, "1");
  // Records beyond the counts stay zero.
  const SectionRecord zero{};
  EXPECT_EQ(std::memcmp(&layout.section_table.sections[2], &zero, sizeof zero), 0);
  EXPECT_EQ(+pt.pages[1][1].items_offset, 0u);
}

TEST(Layout, BindingStampsTheReadersBlock) {
  // A stand-in reader: some bytes, the built block, some more bytes.
  std::vector<uint8_t> reader(100, 0x90);
  StampedBlock block{};
  std::memcpy(block.block.marker, kStampMarker, 2);
  std::memcpy(block.block.ident, kStampIdent, 20);
  const uint8_t* b = reinterpret_cast<const uint8_t*>(&block);
  reader.insert(reader.begin() + 40, b, b + sizeof block);

  std::vector<uint8_t> bound;
  std::string error;
  const StampBytes stamp = date_stamp(2026, 3, 4);
  ASSERT_TRUE(bind_issue(reader, small_issue(), stamp, &bound, &error)) << error;
  EXPECT_TRUE(std::equal(reader.begin(), reader.begin() + 40, bound.begin()));
  const StampedBlock written = read_stamped_block(bound, 40);
  EXPECT_EQ(+written.block.header_offset, bound.size() - sizeof(IssueHeader));
  EXPECT_EQ(std::memcmp(written.block.stamp, stamp.data(), 4), 0);
  EXPECT_EQ(+written.stamp_crc,
            stamp_checksum(reinterpret_cast<const uint8_t*>(&written.block), sizeof(StampBlock)));

  // Bound once, a reader takes no second issue; nor does a file without a
  // block, or with two.
  std::vector<uint8_t> again;
  EXPECT_FALSE(bind_issue(bound, small_issue(), stamp, &again, &error));
  EXPECT_NE(error.find("already carries an issue"), std::string::npos);
  EXPECT_FALSE(bind_issue(std::vector<uint8_t>(200, 0), small_issue(), stamp, &again, &error));
  std::vector<uint8_t> twice = reader;
  twice.insert(twice.end(), b, b + sizeof block);
  EXPECT_FALSE(bind_issue(twice, small_issue(), stamp, &again, &error));
  EXPECT_NE(error.find("more than once"), std::string::npos);
}

}  // namespace
