#include "platform/fon_file.h"

#include <cstring>
#include <initializer_list>

#include "platform/fnt_strokes.h"

namespace {

constexpr uint16_t kTypeFont = 0x8008;

constexpr size_t kMzNeOffset = 0x3C;
constexpr size_t kNeHeaderBytes = 0x40;
constexpr size_t kNeResourceTable = 0x24;
constexpr size_t kTypeInfoBytes = 8;
constexpr size_t kNameInfoBytes = 12;
// Resource offsets are 16-bit counts of 1 << shift bytes; real files use 4.
// Anything larger than this would put every resource far beyond any file.
constexpr unsigned kMaxAlignShift = 24;

// FNT header fields.
constexpr size_t kVersion = 0x00, kSize = 0x02, kType = 0x42, kPoints = 0x44, kAscent = 0x4A,
                 kItalic = 0x50, kWeight = 0x53, kCharSet = 0x55, kPixWidth = 0x56,
                 kPixHeight = 0x58, kPitchAndFamily = 0x5A, kAvgWidth = 0x5B,
                 kMaxWidth = 0x5D, kFirstChar = 0x5F, kLastChar = 0x60, kDefaultChar = 0x61,
                 kBreakChar = 0x62, kFace = 0x69, kBitsOffset = 0x71;
constexpr size_t kTableV2 = 118, kEntryV2 = 4;
constexpr size_t kTableV3 = 148, kEntryV3 = 6;
// Vector char table entries: a WORD offset, then a WORD width in
// proportional fonts.
constexpr size_t kVectorEntryFixed = 2, kVectorEntryProportional = 4;

constexpr uint16_t kMaxMetric = 0x7FFF;
// Vector fonts larger than this in height or width store two-byte coordinates.
constexpr uint16_t kOneByteCoordinatesUpTo = 128;

constexpr uint16_t kTypeBitsInMemory = 0x04;  // dfBitsOffset is an address, no bits in the file

// Callers check that the bytes lie inside the buffer.
uint16_t word_at(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t dword_at(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

bool is_version3(uint16_t version) { return version >> 8 == 3; }

size_t table_start(const FntFont& font) { return is_version3(font.version) ? kTableV3 : kTableV2; }

size_t vector_entry_bytes(const FntFont& font) {
  return font.pixel_width != 0 ? kVectorEntryFixed : kVectorEntryProportional;
}

// The stroke offset in a vector font's char table entry `index`.
uint16_t vector_offset(const uint8_t* fnt, const FntFont& font, int index) {
  return word_at(fnt + table_start(font) + static_cast<size_t>(index) * vector_entry_bytes(font));
}

// Bytes of `count` (a small number) from `at` lie inside `size`: written so
// that no sum can wrap.
bool inside(uint64_t at, uint64_t count, uint64_t size) { return at <= size && count <= size - at; }

// A character code the file stores relative to the first char, as an
// absolute code inside first..last.
uint8_t absolute_char(uint8_t relative, uint8_t first, uint8_t last) {
  const int code = first + relative;
  return code <= last ? static_cast<uint8_t>(code) : first;
}

// Checks one FONT resource found in the table and adds it to the output.
// Returns true when the resource was damaged.
bool take_font(const uint8_t* data, size_t size, uint64_t offset, uint64_t length, FntFont* out,
               bool* taken) {
  *taken = false;
  if (offset >= size) return true;
  // A last resource whose padding is cut off still counts, as long as the
  // FNT's own size (dfSize) is there: a cut through the face name would
  // otherwise pass for a shorter name.
  if (length > size - offset) {
    length = size - offset;
    if (length < kSize + 4 || dword_at(data + offset + kSize) > length) return true;
  }
  FntFont font;
  const int result = fnt_read_header(data + offset, length, &font);
  if (result == kFonMalformed) return true;
  if (result != kFonOk) return false;
  font.resource_offset = static_cast<uint32_t>(offset);
  font.resource_length = static_cast<uint32_t>(length);
  *taken = true;
  if (out) *out = font;
  return false;
}

// A raster font's table holds one entry per character; files add a closing
// entry or two after them, which nothing needs. Every glyph's strips lie
// inside the resource.
bool check_raster_glyphs(const uint8_t* fnt, size_t size, FntFont* f) {
  const size_t entry = is_version3(f->version) ? kEntryV3 : kEntryV2;
  const int count = f->glyph_count();
  if (!inside(table_start(*f), static_cast<uint64_t>(count) * entry, size)) return false;
  uint64_t glyph_bytes = 0;
  for (int i = 0; i < count; ++i) {
    const FntGlyph g = fnt_glyph(fnt, *f, i);
    const uint64_t strip_bytes = (g.width + 7u) / 8u * uint64_t{f->pixel_height};
    if (!inside(g.offset, strip_bytes, size)) return false;
    glyph_bytes += strip_bytes;
  }
  if (glyph_bytes > kFntMaxGlyphBytes) return false;
  f->glyph_bytes = static_cast<uint32_t>(glyph_bytes);
  return true;
}

// A vector font's table holds one entry per character and the closing one.
// Offsets never go back, every glyph's strokes lie inside the resource and
// are whole steps, and widths are 16-bit metrics like the others.
bool check_vector_glyphs(const uint8_t* fnt, size_t size, FntFont* f) {
  const int count = f->glyph_count();
  if (!inside(table_start(*f), static_cast<uint64_t>(count + 1) * vector_entry_bytes(*f), size))
    return false;
  f->strokes_offset = dword_at(fnt + kBitsOffset);
  f->coordinate_bytes =
      f->pixel_height > kOneByteCoordinatesUpTo || f->max_width > kOneByteCoordinatesUpTo ? 2 : 1;
  uint64_t steps = 0;
  for (int i = 0; i < count; ++i) {
    if (vector_offset(fnt, *f, i + 1) < vector_offset(fnt, *f, i)) return false;
    // fnt_vector_glyph adds the offsets in 32 bits: check them in 64 first.
    const uint64_t strokes_at = uint64_t{f->strokes_offset} + vector_offset(fnt, *f, i);
    const FntVectorGlyph g = fnt_vector_glyph(fnt, *f, i);
    if (g.width > kMaxMetric || !inside(strokes_at, g.length, size)) return false;
    const long glyph_steps = fnt_count_stroke_steps(fnt + g.offset, g.length, f->coordinate_bytes);
    if (glyph_steps < 0) return false;
    steps += static_cast<uint64_t>(glyph_steps);
  }
  if (steps > kFntMaxStrokeSteps) return false;
  f->stroke_steps = static_cast<uint32_t>(steps);
  return true;
}

}  // namespace

int fnt_read_header(const uint8_t* fnt, size_t size, FntFont* font) {
  if (size < kTableV2) return kFonMalformed;
  const uint16_t version = word_at(fnt + kVersion);
  if (version >> 8 != 2 && version >> 8 != 3) return kFonMalformed;
  if (size < (is_version3(version) ? kTableV3 : kTableV2)) return kFonMalformed;

  FntFont f;
  f.version = version;
  f.type = word_at(fnt + kType);
  if (f.type & kTypeBitsInMemory) return kFonNoFonts;
  f.points = word_at(fnt + kPoints);
  f.ascent = word_at(fnt + kAscent);
  f.italic = fnt[kItalic];
  f.weight = word_at(fnt + kWeight);
  f.charset = fnt[kCharSet];
  f.pixel_width = word_at(fnt + kPixWidth);
  f.pixel_height = word_at(fnt + kPixHeight);
  f.pitch_and_family = fnt[kPitchAndFamily];
  f.average_width = word_at(fnt + kAvgWidth);
  f.max_width = word_at(fnt + kMaxWidth);
  f.first_char = fnt[kFirstChar];
  f.last_char = fnt[kLastChar];
  if (f.pixel_height == 0 || f.last_char < f.first_char) return kFonMalformed;
  // Callers keep metrics in signed 16-bit words; larger ones are nonsense.
  for (uint16_t metric : {f.ascent, f.pixel_width, f.pixel_height, f.average_width})
    if (metric > kMaxMetric) return kFonMalformed;
  f.default_char = absolute_char(fnt[kDefaultChar], f.first_char, f.last_char);
  f.break_char = absolute_char(fnt[kBreakChar], f.first_char, f.last_char);

  const bool glyphs_sound =
      f.is_vector() ? check_vector_glyphs(fnt, size, &f) : check_raster_glyphs(fnt, size, &f);
  if (!glyphs_sound) return kFonMalformed;

  // The face name may end with the resource instead of a NUL.
  const uint32_t face = dword_at(fnt + kFace);
  if (face >= size) return kFonMalformed;
  const size_t room = size - face;
  size_t n = 0;
  while (n < room && n < kFntFaceCapacity - 1 && fnt[face + n] != 0) ++n;
  std::memcpy(f.face, fnt + face, n);
  f.face[n] = '\0';

  f.resource_offset = font->resource_offset;
  f.resource_length = font->resource_length;
  *font = f;
  return kFonOk;
}

FntVectorGlyph fnt_vector_glyph(const uint8_t* fnt, const FntFont& font, int index) {
  FntVectorGlyph g;
  const uint16_t start = vector_offset(fnt, font, index);
  g.width = font.pixel_width != 0
                ? font.pixel_width
                : word_at(fnt + table_start(font) + static_cast<size_t>(index) * kVectorEntryProportional + 2);
  g.offset = font.strokes_offset + start;
  g.length = static_cast<uint32_t>(vector_offset(fnt, font, index + 1) - start);
  return g;
}

FntGlyph fnt_glyph(const uint8_t* fnt, const FntFont& font, int index) {
  FntGlyph g;
  if (is_version3(font.version)) {
    const uint8_t* e = fnt + kTableV3 + static_cast<size_t>(index) * kEntryV3;
    g.width = word_at(e);
    g.offset = dword_at(e + 2);
  } else {
    const uint8_t* e = fnt + kTableV2 + static_cast<size_t>(index) * kEntryV2;
    g.width = word_at(e);
    g.offset = word_at(e + 2);
  }
  return g;
}

int fon_find_fonts(const uint8_t* data, size_t size, FntFont* fonts, int capacity) {
  if (!inside(0, kMzNeOffset + 4, size) || data[0] != 'M' || data[1] != 'Z') return kFonMalformed;
  const uint32_t ne = dword_at(data + kMzNeOffset);
  if (!inside(ne, kNeHeaderBytes, size) || data[ne] != 'N' || data[ne + 1] != 'E')
    return kFonMalformed;
  const uint64_t table = uint64_t{ne} + word_at(data + ne + kNeResourceTable);
  if (!inside(table, 2, size)) return kFonMalformed;
  const unsigned shift = word_at(data + table);
  if (shift > kMaxAlignShift) return kFonMalformed;

  int found = 0;
  bool damaged = false;
  // Each TYPEINFO takes at least 8 bytes of the file, so the walk ends.
  uint64_t at = table + 2;
  for (;;) {
    if (!inside(at, 2, size)) return kFonMalformed;
    const uint16_t type = word_at(data + at);
    if (type == 0) break;
    if (!inside(at, kTypeInfoBytes, size)) return kFonMalformed;
    const uint16_t count = word_at(data + at + 2);
    at += kTypeInfoBytes;
    if (!inside(at, uint64_t{count} * kNameInfoBytes, size)) return kFonMalformed;
    for (int i = 0; type == kTypeFont && i < count; ++i) {
      const uint8_t* name_info = data + at + static_cast<size_t>(i) * kNameInfoBytes;
      const uint64_t offset = uint64_t{word_at(name_info)} << shift;
      const uint64_t length = uint64_t{word_at(name_info + 2)} << shift;
      bool taken = false;
      damaged |= take_font(data, size, offset, length, found < capacity ? &fonts[found] : nullptr,
                           &taken);
      found += taken;
    }
    at += uint64_t{count} * kNameInfoBytes;
  }
  if (found > 0) return found;
  return damaged ? kFonMalformed : kFonNoFonts;
}
