// The records of the issue data, byte for byte as they stand in the program
// file: packed, little-endian, words signed unless noted.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

// The records are read and written as they stand in memory.
static_assert(std::endian::native == std::endian::little);

constexpr int kMaxSections = 16;
constexpr int kShownSections = 7;  // sections 0..6 can be loaded
constexpr int kMaxPages = 26;
constexpr int kMaxItems = 16;
constexpr int kMaxFonts = 16;
constexpr int kMaxPictures = 16;
constexpr int kFontOptionsLength = 32;
constexpr int kLabelLength = 146;

// Bits 0..1 of ItemRecord::kind.
enum ItemKind : uint8_t {
  kItemNone = 0,   // photo strip that does nothing
  kItemVoid = 1,   // photo strip that opens the picture full screen
  kItemImage = 2,  // picture drawn in the item's area
  kItemText = 3,   // text box
};

#pragma pack(push, 1)

// 30 bytes covered by the stamp checksum; stamp_crc follows directly.
struct StampBlock {
  uint8_t marker[2];   // EF FE
  char ident[20];      // identification text and NUL
  uint8_t stamp[4];    // not interpreted; part of the checksum
  uint32_t header_offset;
};

// The StampBlock as it stands in the reader's initialised data, with the
// checksum directly behind it; 0 in stamp_crc means no issue is attached.
struct StampedBlock {
  StampBlock block;
  uint32_t stamp_crc;
};

struct ItemRecord {
  uint32_t offset;
  uint32_t size;
  int16_t x, y, width, height;
  uint8_t kind;  // only bits 0..1 count
};

struct SectionRecord {
  int16_t reserved;
  int16_t x1, y1, x2, y2;
  int16_t colour;  // 0..15 fills the background, 16 or more leaves it
  char label[kLabelLength];
  ItemRecord items[kMaxItems];
  int16_t item_count;
  int16_t page_count;
  uint8_t reserved2[4];
};

struct PageRecord {
  int16_t x1, y1, x2, y2;
  int16_t colour;
  int16_t item_count;
  uint32_t items_offset;
};

struct IssueHeader {
  int16_t reserved;
  int16_t section_count;
  int16_t font_count;
  uint32_t font_offset[kMaxFonts];
  uint32_t font_size[kMaxFonts];
  char font_options[kMaxFonts][kFontOptionsLength];
  uint32_t section_table_offset;
  uint32_t page_table_offset;
  int16_t startup_picture_count;
  uint32_t startup_picture_offset[kMaxPictures];
  uint32_t startup_picture_size[kMaxPictures];
  int16_t farewell_picture_count;
  uint32_t farewell_picture_offset[kMaxPictures];
  uint32_t farewell_picture_size[kMaxPictures];
};

struct SectionTable {
  SectionRecord sections[kMaxSections];
};

// Page p of section s is pages[s][p].
struct PageTable {
  PageRecord pages[kMaxSections][kMaxPages];
};

// One page's items in memory: room for 16 records.
struct ItemTable {
  ItemRecord items[kMaxItems];
};

#pragma pack(pop)

static_assert(sizeof(StampBlock) == 30);
static_assert(offsetof(StampBlock, header_offset) == 26);
static_assert(sizeof(StampedBlock) == 34);
static_assert(offsetof(StampedBlock, stamp_crc) == 30);
static_assert(sizeof(ItemRecord) == 17);
static_assert(offsetof(ItemRecord, kind) == 16);
static_assert(sizeof(SectionRecord) == 438);
static_assert(offsetof(SectionRecord, label) == 12);
static_assert(offsetof(SectionRecord, items) == 158);
static_assert(offsetof(SectionRecord, item_count) == 430);
static_assert(offsetof(SectionRecord, page_count) == 432);
static_assert(sizeof(PageRecord) == 16);
static_assert(offsetof(PageRecord, items_offset) == 12);
static_assert(sizeof(IssueHeader) == 914);
static_assert(offsetof(IssueHeader, font_options) == 134);
static_assert(offsetof(IssueHeader, section_table_offset) == 646);
static_assert(offsetof(IssueHeader, startup_picture_count) == 654);
static_assert(offsetof(IssueHeader, farewell_picture_count) == 784);
static_assert(offsetof(IssueHeader, farewell_picture_size) == 850);
static_assert(sizeof(SectionTable) == 7008);
static_assert(sizeof(PageTable) == 6656);
static_assert(sizeof(ItemTable) == 272);

// The identification the StampBlock starts with: marker and ident, 22 bytes.
// Tools find the block in a reader by them, so the reader's own code keeps
// these 22 bytes nowhere but in the block itself.
constexpr uint8_t kStampMarker[2] = {0xEF, 0xFE};
constexpr char kStampIdent[20] = "Talven Orb: kesdyne";
constexpr size_t kStampIdLength = sizeof kStampMarker + sizeof kStampIdent;

// A word written into IssueHeader::reserved.
constexpr int16_t kHeaderReserved = 1;

// Item kinds that name a GIF picture as their object.
constexpr bool kind_is_picture(uint8_t kind) { return (kind & 3) != kItemText; }

// The stamp checksum: a CRC-32 variant whose register shifts right
// arithmetically and is not inverted at the end ("abc" gives 0x3524413D).
uint32_t stamp_checksum(const uint8_t* bytes, size_t length);
