// Reading Windows .FON font libraries: an MZ stub, an NE header whose
// resource table lists FONT resources (type 0x8008), each one a complete
// FNT font of version 2 or 3, raster or vector (bit 0 of dfType).
//
// The reader works on bytes in memory and never looks outside them: every
// offset and length in the file is checked before it is followed. Fonts are
// read in two steps. fon_find_fonts walks the library and checks each FONT
// resource once, at registration; fnt_read_header checks one resource again
// when its glyphs are loaded (the file is reread then and may have changed),
// and fnt_glyph then hands out its glyphs.
//
// Layout notes that matter here (all integers little-endian):
// - MZ header: "MZ" at 0, the NE header's file offset as a DWORD at 0x3C.
// - NE header: "NE" at 0, the resource table's offset from the NE header as a
//   WORD at 0x24.
// - Resource table: WORD alignment shift; then TYPEINFO records (WORD type,
//   WORD count, DWORD reserved, count NAMEINFO records of 12 bytes: WORD
//   offset and WORD length, both in units of 1 << shift bytes, then flags,
//   id, handle, usage) until a type of 0.
// - FNT header, offsets from the start of the resource; every pointer in it
//   is relative to that start as well:
//     00 dfVersion    42 dfType        4A dfAscent     50 dfItalic
//     53 dfWeight     55 dfCharSet     56 dfPixWidth   58 dfPixHeight
//     5A dfPitchAndFamily             5B dfAvgWidth   5D dfMaxWidth
//     5F dfFirstChar  60 dfLastChar    61 dfDefaultChar  62 dfBreakChar
//     69 dfFace (DWORD) 71 dfBitsOffset (DWORD)
//   The char table follows the header, at 118 in version 2 and at 148 in
//   version 3.
// - Raster fonts: 4-byte entries (WORD width, WORD offset) in version 2,
//   6-byte entries (WORD width, DWORD offset) in version 3. A glyph w pixels
//   wide is ceil(w / 8) column strips of dfPixHeight bytes each, top row
//   first; bit 7 is the leftmost pixel of a strip.
// - Vector fonts, in both versions: entries of a WORD offset of the glyph's
//   stroke data from dfBitsOffset, then for proportional fonts a WORD width
//   (fixed fonts: dfPixWidth). One entry more than there are characters
//   closes the table: a glyph's strokes run up to the next entry's offset.
//   The stroke data is read as fnt_strokes.h describes; its coordinates are
//   two bytes when dfPixHeight or dfMaxWidth is above 128, else one.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kFntFaceCapacity = 32;  // face name bytes with the closing NUL

// The glyph rows of one font, one ceil(w / 8) byte row per pixel row, may
// take at most this many bytes; larger fonts are not used. Real screen fonts
// need a few kilobytes.
constexpr uint32_t kFntMaxGlyphBytes = 1u << 20;

// A vector font's glyphs may take at most this many stroke steps in all;
// a table of 16-bit offsets cannot reach more.
constexpr uint32_t kFntMaxStrokeSteps = 1u << 15;

constexpr uint16_t kFntTypeVector = 0x01;  // dfType bit of vector fonts

// One font as its FONT resource describes it.
struct FntFont {
  uint16_t version = 0;  // 0x200 or 0x300 (0x3xx is read as 3)
  uint16_t type = 0;     // dfType; kFntTypeVector set for a vector font
  uint16_t points = 0;
  uint16_t ascent = 0;        // cell top to baseline, pixels
  uint16_t pixel_width = 0;   // 0 for proportional fonts
  uint16_t pixel_height = 0;  // rows of every glyph, at least 1
  uint16_t average_width = 0;
  uint16_t max_width = 0;
  uint16_t weight = 0;
  uint8_t italic = 0;
  uint8_t charset = 0;
  uint8_t pitch_and_family = 0;
  uint8_t first_char = 0;
  uint8_t last_char = 0;
  // Absolute character codes; the file stores them relative to first_char.
  // A value beyond last_char is replaced by first_char.
  uint8_t default_char = 0;
  uint8_t break_char = 0;
  char face[kFntFaceCapacity] = {};  // NUL-terminated, cut to 31 bytes
  // Raster fonts: bytes the glyphs take as rows (see kFntMaxGlyphBytes).
  uint32_t glyph_bytes = 0;
  // Vector fonts: where the stroke data starts (dfBitsOffset), the size of
  // its coordinates (1 or 2 bytes), and the steps of all glyphs.
  uint32_t strokes_offset = 0;
  uint8_t coordinate_bytes = 0;
  uint32_t stroke_steps = 0;
  // Where the FONT resource lies in the library file: its offset, and its
  // length as far as it lies inside the file.
  uint32_t resource_offset = 0;
  uint32_t resource_length = 0;

  int glyph_count() const { return last_char - first_char + 1; }
  bool is_vector() const { return (type & kFntTypeVector) != 0; }
};

// Results of fon_find_fonts and fnt_read_header.
constexpr int kFonOk = 0;
constexpr int kFonMalformed = -2;  // not a font library, or damaged
constexpr int kFonNoFonts = -3;    // no font whose glyphs are in the file

// Walks a .FON file image and checks each FONT resource in resource table
// order. Fills fonts[0..capacity-1] with the usable fonts and returns
// how many the file holds (which may be more than capacity). Damaged FONT
// resources are left out, so a damaged file may still give its intact fonts.
// Returns kFonMalformed when the MZ/NE structure or the resource table is
// damaged or when every FONT resource is damaged, kFonNoFonts when the file
// holds no usable font otherwise.
int fon_find_fonts(const uint8_t* data, size_t size, FntFont* fonts, int capacity);

// Checks one FONT resource (`size` bytes at `fnt`) and reads its header into
// *font; the resource_* fields are left alone. Returns kFonOk, kFonNoFonts
// for a font whose bits are not in the file, or kFonMalformed when any part
// of it (header, char table, a glyph, the face name) lies outside the
// resource or makes no sense (height 0, last char before first, an ascent,
// height or width above 32767, glyph rows beyond kFntMaxGlyphBytes, stroke
// offsets going backwards, strokes that are no whole steps).
int fnt_read_header(const uint8_t* fnt, size_t size, FntFont* font);

// Glyph `index` (0 for first_char) of a resource that fnt_read_header has
// accepted with the same bytes: its width and where its first strip starts.
// Each of its ceil(width / 8) strips is font.pixel_height bytes, strip k at
// offset + k * pixel_height; all of them lie inside the resource.
struct FntGlyph {
  uint16_t width = 0;
  uint32_t offset = 0;
};
FntGlyph fnt_glyph(const uint8_t* fnt, const FntFont& font, int index);

// Glyph `index` of a vector font that fnt_read_header has accepted with the
// same bytes: its advance width and its stroke bytes, `length` bytes at
// `offset` from the start of the resource, all inside it.
struct FntVectorGlyph {
  uint16_t width = 0;
  uint32_t offset = 0;
  uint32_t length = 0;
};
FntVectorGlyph fnt_vector_glyph(const uint8_t* fnt, const FntFont& font, int index);
