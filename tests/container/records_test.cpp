// The records byte for byte, and the stamp checksum.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "container/records.h"

namespace {

// One shape serves two tables: in the first, `offset` holds an `offsetof`; in the second it holds
// a `sizeof`.
struct Field {
  const char* name;
  size_t offset, expected;
};

// `#record "." #field` joins into one literal such as "PageRecord.x1", which the loop prints when
// a check fails. The braces make the expansion an initialiser for one `Field`.
#define FIELD(record, field, at) {#record "." #field, offsetof(record, field), at}

TEST(Records, FieldsLieWhereTheFileHasThem) {
  // The numbers bear each other out, so moving one field means checking its neighbours: `items` at
  // 158 plus the 272 bytes of an item table gives 430, where `item_count` lies.
  const Field fields[] = {
      FIELD(StampBlock, marker, 0),           FIELD(StampBlock, ident, 2),
      FIELD(StampBlock, stamp, 22),           FIELD(StampBlock, header_offset, 26),
      FIELD(StampedBlock, stamp_crc, 30),
      FIELD(IssueHeader, reserved, 0),        FIELD(IssueHeader, section_count, 2),
      FIELD(IssueHeader, font_count, 4),      FIELD(IssueHeader, font_offset, 6),
      FIELD(IssueHeader, font_size, 70),      FIELD(IssueHeader, font_options, 134),
      FIELD(IssueHeader, section_table_offset, 646),
      FIELD(IssueHeader, page_table_offset, 650),
      FIELD(IssueHeader, startup_picture_count, 654),
      FIELD(IssueHeader, startup_picture_offset, 656),
      FIELD(IssueHeader, startup_picture_size, 720),
      FIELD(IssueHeader, farewell_picture_count, 784),
      FIELD(IssueHeader, farewell_picture_offset, 786),
      FIELD(IssueHeader, farewell_picture_size, 850),
      FIELD(SectionRecord, reserved, 0),      FIELD(SectionRecord, x1, 2),
      FIELD(SectionRecord, y1, 4),            FIELD(SectionRecord, x2, 6),
      FIELD(SectionRecord, y2, 8),            FIELD(SectionRecord, colour, 10),
      FIELD(SectionRecord, label, 12),        FIELD(SectionRecord, items, 158),
      FIELD(SectionRecord, item_count, 430),  FIELD(SectionRecord, page_count, 432),
      FIELD(SectionRecord, reserved2, 434),
      FIELD(PageRecord, x1, 0),               FIELD(PageRecord, y1, 2),
      FIELD(PageRecord, x2, 4),               FIELD(PageRecord, y2, 6),
      FIELD(PageRecord, colour, 8),           FIELD(PageRecord, item_count, 10),
      FIELD(PageRecord, items_offset, 12),
      FIELD(ItemRecord, offset, 0),           FIELD(ItemRecord, size, 4),
      FIELD(ItemRecord, x, 8),                FIELD(ItemRecord, y, 10),
      FIELD(ItemRecord, width, 12),           FIELD(ItemRecord, height, 14),
      FIELD(ItemRecord, kind, 16),
  };
  for (const Field& f : fields) EXPECT_EQ(f.offset, f.expected) << f.name;

  // Offsets alone cannot show padding after the last field, which would shift every later element
  // of an array. The tables are whole multiples of their records: 16 * 438 = 7008 for sections, 16
  // * 26 * 16 = 6656 for pages, 16 * 17 = 272 for items. The odd 17 holds only while the record is
  // packed.
  const Field sizes[] = {
      {"StampBlock", sizeof(StampBlock), 30},     {"StampedBlock", sizeof(StampedBlock), 34},
      {"IssueHeader", sizeof(IssueHeader), 914},  {"SectionRecord", sizeof(SectionRecord), 438},
      {"SectionTable", sizeof(SectionTable), 7008}, {"PageRecord", sizeof(PageRecord), 16},
      {"PageTable", sizeof(PageTable), 6656},     {"ItemRecord", sizeof(ItemRecord), 17},
      {"ItemTable", sizeof(ItemTable), 272},
  };
  for (const Field& f : sizes) EXPECT_EQ(f.offset, f.expected) << "sizeof " << f.name;
}

TEST(Records, PageOfSectionLiesAtItsSlot) {
  PageTable table{};
  // Page p of section s at byte (s * 26 + p) * 16.
  EXPECT_EQ(reinterpret_cast<const char*>(&table.pages[3][5]) -
                reinterpret_cast<const char*>(&table),
            (3 * 26 + 5) * 16);
  // The last slot: (15 * 26 + 25) * 16 = 6640, one 16-byte record before the table's end.
  EXPECT_EQ(reinterpret_cast<const char*>(&table.pages[15][25]) -
                reinterpret_cast<const char*>(&table),
            6656 - 16);
}

TEST(Records, StampIdentification) {
  EXPECT_EQ(kStampMarker[0], 0xEF);
  EXPECT_EQ(kStampMarker[1], 0xFE);
  // 19 characters and their terminating zero make 20 bytes; with the two marker bytes that is 22,
  // the offset at which `stamp` begins.
  EXPECT_EQ(std::strlen(kStampIdent), 19u);
  EXPECT_EQ(kStampIdLength, 22u);
}

// The stamp block case adds up to 2 + 20 + 4 + 4 = 30 bytes, the size of `StampBlock`. Its pieces
// are built with explicit lengths because a plain literal would end at the first zero byte,
// dropping the ident's terminator and the top byte of the header offset.
TEST(StampChecksum, KnownValues) {
  struct Case {
    std::string bytes;
    uint32_t expected;
  } cases[] = {
      {"", 0xFFFFFFFFu},  // no final inversion
      // The common CRC-32 gives 0x352441C2: the arithmetic shift keeps a
      // negative register's top byte FF.
      {"abc", 0x3524413Du},
      {"123456789", 0xDF9507A4u},
      // A whole stamp block: marker, ident, a date stamp, header_offset.
      {std::string("\xEF\xFE", 2) + std::string("Talven Orb: kesdyne\0", 20) +
           std::string("\xEA\x07\x01\x0F", 4) + std::string("\xF2\x8D\x18\x00", 4),
       0x51A65F99u},
  };
  for (const Case& c : cases)
    EXPECT_EQ(stamp_checksum(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()),
              c.expected)
        << c.bytes.size() << " bytes";
}

}  // namespace
