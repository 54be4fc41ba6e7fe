/*
 * Builds Windows bitmap and stroke fonts in memory as FNT images and packs them into a .FON file,
 * a 16-bit NE library that holds resources and no code. write_fon calls build_fon, which runs
 * build_fnt on each font, and that checks the description before it writes a byte. Output is
 * appended through Bytes; fields whose value is known only later are written as zeros and patched
 * by offset, so the order of writes fixes the layout. Failures come back as false with a message,
 * to which each level adds the glyph or font concerned.
 */
#include "fonwriter/fon_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace fonwriter {

namespace {

// Little-endian output into a growing byte vector.
class Bytes {
 public:
  // Keeps a pointer to the caller's vector, which must outlive this object. The caller may also
  // append to the vector directly, since no position is cached here.
  explicit Bytes(std::vector<uint8_t>* out) : out_(out) {}

  // The size doubles as the current file offset, because these vectors start at the beginning of
  // their image. The patched offsets depend on that.
  size_t size() const { return out_->size(); }
  void byte(int v) { out_->push_back(static_cast<uint8_t>(v)); }
  void word(int v) { byte(v & 0xFF), byte(v >> 8 & 0xFF); }
  void dword(uint32_t v) { word(static_cast<int>(v & 0xFFFF)), word(static_cast<int>(v >> 16)); }
  void zeros(size_t n) { out_->insert(out_->end(), n, 0); }
  void text(const std::string& s) { out_->insert(out_->end(), s.begin(), s.end()); }
  // The length goes into a single byte, so the text must not exceed 255 bytes. build_fon sees to
  // that for the module name and the description.
  void counted(const std::string& s) { byte(static_cast<int>(s.size())), text(s); }
  // The outer remainder makes an aligned size add nothing: with a multiple of 16, size 0x85 adds
  // 11 bytes and size 0x90 adds 0.
  void pad_to(size_t multiple) { zeros((multiple - size() % multiple) % multiple); }

  // Overwrites bytes already present and does not grow the vector, so the field must have been
  // written, usually as zeros, beforehand.
  void put_word(size_t at, int v) {
    (*out_)[at] = static_cast<uint8_t>(v & 0xFF);
    (*out_)[at + 1] = static_cast<uint8_t>(v >> 8 & 0xFF);
  }
  void put_dword(size_t at, uint32_t v) {
    put_word(at, static_cast<int>(v & 0xFFFF));
    put_word(at + 2, static_cast<int>(v >> 16));
  }

 private:
  std::vector<uint8_t>* out_;
};

constexpr int kTypeFontDir = 0x8007;
constexpr int kTypeFont = 0x8008;
// The high bit marks an NE resource id as a number rather than the offset of a name.
constexpr int kFirstFontId = 0x8001;
constexpr int kAlignShift = 4;
constexpr size_t kNeOffset = 0x80;
constexpr size_t kNeHeaderBytes = 0x40;
// 113 is 0x71, so the copy stops just before dfBitsOffset.
constexpr size_t kFontDirHeaderBytes = 113;  // FNT header bytes a FONTDIR entry copies

// FNT char table positions and the flags of version 3.
constexpr size_t kHeaderV2 = 118, kHeaderV3 = 148;
constexpr uint32_t kFlagFixed = 0x01, kFlagProportional = 0x02, kFlagOneColour = 0x10;
constexpr int kPitchVariable = 0x01;

// DOS program that says what the file is and ends: push cs; pop ds;
// mov dx, message; mov ah, 9; int 21h; mov ax, 4C01h; int 21h.
constexpr uint8_t kStubCode[] = {0x0E, 0x1F, 0xBA, 0x0E, 0x00, 0xB4, 0x09, 0xCD,
                                 0x21, 0xB8, 0x01, 0x4C, 0xCD, 0x21};
// DOS function 9 prints up to the '$', so the text itself must not contain one.
constexpr char kStubMessage[] = "This file holds fonts; it is not a program.\r\n$";
static_assert(sizeof kStubCode == 0x0E, "the message follows the code at 0x0E");
// The 1 taken off is the terminating NUL, which is not written. There are 0x40 bytes between the
// stub at 0x40 and the NE header at 0x80.
static_assert(sizeof kStubCode + sizeof kStubMessage - 1 <= 0x40, "the stub fits before the NE header");

// Returns false in every case, so a check can report and leave in one statement. error may be null
// when the caller wants no message.
bool fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}

// Rounds up to whole bytes: width 8 needs one strip, 9 needs two, 0 needs none.
int strips_of(int width) { return (width + 7) / 8; }

bool is_vector(const FontDescription& f) { return f.kind == FontKind::kVector; }

// The advance widths of the font's glyphs, in character order.
std::vector<int> widths_of(const FontDescription& f) {
  std::vector<int> widths;
  if (is_vector(f))
    for (const StrokeGlyph& g : f.stroke_glyphs) widths.push_back(g.width);
  else
    for (const Glyph& g : f.glyphs) widths.push_back(g.width);
  return widths;
}

// The gate for the rest of build_fnt, which indexes glyphs, subtracts sizes and narrows values
// without checking again. A limit loosened here has to be matched there.
bool check_font(const FontDescription& f, std::string* error) {
  if (f.version != 2 && f.version != 3) return fail(error, "version must be 2 or 3");
  if (f.pixel_height < 1 || f.pixel_height > 0x7FFF) return fail(error, "pixel height out of range");
  if (f.ascent < 0 || f.ascent > f.pixel_height) return fail(error, "ascent out of range");
  if (f.first_char < 0 || f.last_char > 255 || f.first_char > f.last_char)
    return fail(error, "first and last char out of range");
  const int count = f.last_char - f.first_char + 1;
  const size_t given = is_vector(f) ? f.stroke_glyphs.size() : f.glyphs.size();
  if (static_cast<int>(given) != count)
    return fail(error, "glyph count differs from last_char - first_char + 1");
  if (!(is_vector(f) ? f.glyphs.empty() : f.stroke_glyphs.empty()))
    return fail(error, "a font holds either bitmap glyphs or stroke glyphs");
  // -1 means not set, and build_fnt then uses first_char.
  for (int code : {f.default_char, f.break_char})
    if (code != -1 && (code < f.first_char || code > f.last_char))
      return fail(error, "default or break char outside first..last");
  // The header field has 60 bytes and is filled up with 60 - size zeros, an unsigned difference
  // that would wrap for longer text.
  if (f.copyright.size() > 60) return fail(error, "copyright longer than 60 bytes");
  if (f.face.size() > 255) return fail(error, "face name too long");
  if (f.pixel_width < 0 || f.pixel_width > 0x7FFF) return fail(error, "pixel width out of range");
  const std::vector<int> widths = widths_of(f);
  for (int i = 0; i < count; ++i) {
    const int width = widths[static_cast<size_t>(i)];
    const std::string which = "glyph " + std::to_string(f.first_char + i) + ": ";
    if (width < 0 || width > 0x7FFF) return fail(error, which + "width out of range");
    if (!is_vector(f)) {
      const Glyph& g = f.glyphs[static_cast<size_t>(i)];
      // put_strips indexes pixels as y * width + x, so the array must have exactly this size. The
      // width was tested for negatives above, before the cast to size_t.
      if (g.pixels.size() != static_cast<size_t>(g.width) * static_cast<size_t>(f.pixel_height))
        return fail(error, which + "pixels are not width x pixel height");
    }
    // pixel_width 0 stands for a proportional font; another value makes the font fixed and binds
    // each glyph to it.
    if (f.pixel_width != 0 && width != f.pixel_width)
      return fail(error, which + "a fixed font's glyphs all have its pixel width");
  }
  return true;
}

int mean_width(const FontDescription& f) {
  const std::vector<int> widths = widths_of(f);
  long sum = 0;
  for (int w : widths) sum += w;
  const long n = static_cast<long>(widths.size());
  // Adding half the count rounds to nearest: widths 5 and 6 give (11 + 1) / 2 = 6. The count is
  // not zero, as check_font requires first_char <= last_char and a glyph for each code.
  return static_cast<int>((sum + n / 2) / n);
}

int widest(const FontDescription& f) {
  int w = 0;
  for (int width : widths_of(f)) w = std::max(w, width);
  return w;
}

// The glyph's column strips: strip k holds pixels 8k..8k+7 of every row.
void put_strips(Bytes& b, const Glyph& g, int height) {
  // Strips are stored one after another, each running down the full height, not row by row. A
  // glyph 10 wide and 16 high takes 32 bytes: 16 for pixels 0 to 7, then 16 with pixels 8 and 9 in
  // the top two bits.
  for (int strip = 0; strip < strips_of(g.width); ++strip) {
    for (int y = 0; y < height; ++y) {
      int v = 0;
      for (int bit = 0; bit < 8; ++bit) {
        const int x = strip * 8 + bit;
        // The width test leaves the spare bits of the last strip clear and also keeps the index
        // from running into the next row.
        if (x < g.width && g.pixels[static_cast<size_t>(y * g.width + x)]) v |= 0x80 >> bit;
      }
      b.byte(v);
    }
  }
}

// Vector fonts: stroke data is a run of signed coordinate pairs, one byte
// each unless the font is above 128 pixels high or wide; a pair preceded by
// the pen-up value moves without drawing. Char table entries hold a WORD
// offset from dfBitsOffset and, in proportional fonts, a WORD width.
constexpr int kOneByteCoordinatesUpTo = 128;
constexpr int kTypeVector = 0x01;

// Turns absolute stroke points into steps from the previous point. It holds just the coordinate
// size; the pen position is local to glyph, so one encoder serves a whole font.
class StrokeEncoder {
 public:
  explicit StrokeEncoder(int coordinate_bytes) : bytes_(coordinate_bytes) {}

  // Appends one glyph's steps to out; false with *error when a step is too
  // long for the coordinates.
  bool glyph(const StrokeGlyph& g, std::vector<uint8_t>* out, std::string* error) {
    // The pen starts at the origin for every glyph, so a glyph can be drawn without reading those
    // before it.
    int pen_x = 0, pen_y = 0;
    for (const std::vector<StrokePoint>& stroke : g.strokes) {
      for (size_t i = 0; i < stroke.size(); ++i) {
        // The first point of a stroke is reached with the pen up. In one-byte form a stroke from
        // (2, 3) to (5, 3) at the start of a glyph becomes 80 02 03 03 00.
        if (i == 0) value(pen_up(), out);
        if (!step(stroke[i].x - pen_x, stroke[i].y - pen_y, out, error)) return false;
        pen_x = stroke[i].x, pen_y = stroke[i].y;
      }
      // A single point has so far produced a move and no drawing, so a step of zero length with
      // the pen down marks it.
      if (stroke.size() == 1 && !step(0, 0, out, error)) return false;  // a dot
    }
    return true;
  }

 private:
  int pen_up() const { return bytes_ == 1 ? -128 : -32768; }
  // The limit stops one short of the pen-up value's magnitude, so a coordinate step cannot be
  // mistaken for pen-up.
  int limit() const { return bytes_ == 1 ? 127 : 32767; }

  void value(int v, std::vector<uint8_t>* out) const {
    out->push_back(static_cast<uint8_t>(v & 0xFF));
    if (bytes_ == 2) out->push_back(static_cast<uint8_t>(v >> 8 & 0xFF));
  }

  bool step(int dx, int dy, std::vector<uint8_t>* out, std::string* error) const {
    // Both parts are tested before either is written, so a rejected step leaves no half pair
    // behind.
    if (std::abs(dx) > limit() || std::abs(dy) > limit())
      return fail(error, "a step of (" + std::to_string(dx) + ", " + std::to_string(dy) + ") is longer than " +
                             std::to_string(limit()) + " pixels, the most this font's coordinates hold");
    value(dx, out);
    value(dy, out);
    return true;
  }

  int bytes_;
};

// The char table and stroke data of a vector font, as they follow the header.
bool put_vector_glyphs(Bytes& b, const FontDescription& f, int max_width, std::string* error) {
  const int coordinate_bytes = f.pixel_height > kOneByteCoordinatesUpTo || max_width > kOneByteCoordinatesUpTo ? 2 : 1;
  StrokeEncoder encoder(coordinate_bytes);
  std::vector<uint8_t> strokes;
  std::vector<size_t> starts;
  for (size_t i = 0; i < f.stroke_glyphs.size(); ++i) {
    // Offsets count from the start of the stroke data, not from the start of the font.
    starts.push_back(strokes.size());
    std::string why;
    if (!encoder.glyph(f.stroke_glyphs[i], &strokes, &why))
      return fail(error, "glyph " + std::to_string(f.first_char + static_cast<int>(i)) + ": " + why);
  }
  // The extra entry marks the end of the last glyph's data. The table loop below gives it width 0.
  starts.push_back(strokes.size());
  // This must come before the table is written, because word would silently drop the upper bits of
  // a larger offset.
  if (strokes.size() > 0xFFFF) return fail(error, "stroke data beyond the 64 KiB that 16-bit offsets reach");
  const bool fixed = f.pixel_width != 0;
  for (size_t i = 0; i < starts.size(); ++i) {
    b.word(static_cast<int>(starts[i]));
    if (!fixed) b.word(i < f.stroke_glyphs.size() ? f.stroke_glyphs[i].width : 0);
  }
  // Replaces the value build_fnt computed with the raster entry size. It has to be set after the
  // table and before the strokes, when the size is exactly where the strokes begin.
  b.put_dword(0x71, static_cast<uint32_t>(b.size()));  // dfBitsOffset
  b.text(std::string(strokes.begin(), strokes.end()));
  return true;
}

}  // namespace

Glyph glyph_from_rows(const std::vector<std::string>& rows) {
  Glyph g;
  g.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  for (const std::string& row : rows)
    for (int x = 0; x < g.width; ++x) {
      // The first row sets the width. Shorter rows are filled with blanks on the right and longer
      // ones are cut; no rows at all give a glyph of width 0.
      const char c = x < static_cast<int>(row.size()) ? row[static_cast<size_t>(x)] : '.';
      g.pixels.push_back(c != '.' && c != ' ');
    }
  return g;
}

bool build_fnt(const FontDescription& f, std::vector<uint8_t>* out, std::string* error) {
  if (!check_font(f, error)) return false;
  // From here on out is overwritten, so a later failure leaves a partial font in it. A description
  // that check_font rejects leaves it as it was.
  out->clear();
  Bytes b(out);
  const bool v3 = f.version == 3;
  const size_t header = v3 ? kHeaderV3 : kHeaderV2;
  const int count = f.last_char - f.first_char + 1;
  // Raster: one closing entry after the characters, a blank strip 8 pixels
  // wide. Vector fonts place their table and dfBitsOffset with the strokes.
  const size_t entries = static_cast<size_t>(count) + 1;
  // For 224 characters there are 225 entries, so the bitmaps start at 118 + 225 * 4 = 1018 in
  // version 2 and at 148 + 225 * 6 = 1498 in version 3.
  const size_t bits_at = header + entries * (v3 ? 6 : 4);
  int width_bytes = 0;
  for (const Glyph& g : f.glyphs) width_bytes += strips_of(g.width);
  // Rounds the sum of the strips up to an even number: 5 becomes 6, and 6 stays.
  width_bytes = (width_bytes + 1) & ~1;
  const int default_char = f.default_char < 0 ? f.first_char : f.default_char;
  const int break_char = f.break_char < 0 ? f.first_char : f.break_char;
  const bool fixed = f.pixel_width != 0;
  const int max_width = f.max_width >= 0 ? f.max_width : widest(f);

  b.word(v3 ? 0x0300 : 0x0200);
  b.dword(0);  // dfSize, below
  b.text(f.copyright);
  b.zeros(60 - f.copyright.size());
  b.word(is_vector(f) ? kTypeVector : 0);
  // Without a given point size it follows from the height: 16 pixels at 96 dpi give 16 * 72 / 96 =
  // 12. The max keeps a resolution of 0 from dividing by zero.
  b.word(f.points ? f.points : f.pixel_height * 72 / std::max(1, f.vertical_dpi));
  b.word(f.vertical_dpi);
  b.word(f.horizontal_dpi);
  b.word(f.ascent);
  b.word(f.internal_leading);
  b.word(f.external_leading);
  b.byte(f.italic);
  b.byte(f.underline);
  b.byte(f.strike_out);
  b.word(f.weight);
  b.byte(f.charset);
  b.word(f.pixel_width);
  b.word(f.pixel_height);
  // The family sits in the high four bits, and the low bit is set for variable pitch, not for
  // fixed.
  b.byte((f.family & 0xF0) | (fixed ? 0 : kPitchVariable));
  b.word(f.average_width >= 0 ? f.average_width : mean_width(f));
  b.word(max_width);
  b.byte(f.first_char);
  b.byte(f.last_char);
  // Stored relative to first_char, so a character that was not set becomes 0.
  b.byte(default_char - f.first_char);
  b.byte(break_char - f.first_char);
  b.word(width_bytes);
  b.dword(0);  // dfDevice
  b.dword(0);  // dfFace, below
  b.dword(0);  // dfBitsPointer
  b.dword(static_cast<uint32_t>(bits_at));
  b.byte(0);
  // Version 3 adds 4 + 6 + 4 + 16 = 30 bytes, which takes the header from 118 to 148. The
  // constants must change along with these writes, as bits_at is computed from them.
  if (v3) {
    b.dword((fixed ? kFlagFixed : kFlagProportional) | (is_vector(f) ? 0 : kFlagOneColour));
    b.word(0), b.word(0), b.word(0);  // A, B, C spaces
    b.dword(0);                       // colour table
    b.zeros(16);
  }

  if (is_vector(f)) {
    if (!put_vector_glyphs(b, f, max_width, error)) return false;
  } else {
    uint32_t at = static_cast<uint32_t>(bits_at);
    auto entry = [&](int width) {
      b.word(width);
      v3 ? b.dword(at) : b.word(static_cast<int>(at));
      // Moves on by the bytes put_strips will write for this width. The bitmaps must therefore
      // follow in the same order as the entries, or the offsets point at the wrong glyphs.
      at += static_cast<uint32_t>(strips_of(width) * f.pixel_height);
    };
    for (const Glyph& g : f.glyphs) entry(g.width);
    // Width 8 is one strip, matching the pixel_height zero bytes written after the last glyph.
    entry(8);
    for (const Glyph& g : f.glyphs) put_strips(b, g, f.pixel_height);
    b.zeros(static_cast<size_t>(f.pixel_height));  // the closing blank strip
  }

  // Fills in dfFace, the offset of the face name that starts here.
  b.put_dword(0x69, static_cast<uint32_t>(b.size()));
  b.text(f.face);
  b.byte(0);
  // dfSize counts the whole image, so it is patched after the last byte has been written.
  b.put_dword(0x02, static_cast<uint32_t>(b.size()));
  // Version 2 entries hold 16-bit offsets, and larger ones were cut when written. This test
  // rejects such a font before it is used.
  if (!v3 && b.size() > 0xFFFF) return fail(error, "a version 2 font must stay under 64 KiB");
  return true;
}

bool build_fon(const FonDescription& library, std::vector<uint8_t>* out, std::string* error) {
  if (library.fonts.empty()) return fail(error, "no fonts");
  // With this limit the highest id is 0x8001 + 0x7FFD = 0xFFFE, which still fits a word.
  if (library.fonts.size() > 0x7FFE) return fail(error, "too many fonts");
  // The fonts are built first because the directory copies their finished headers, with dfSize and
  // dfFace already patched.
  std::vector<std::vector<uint8_t>> fnts(library.fonts.size());
  for (size_t i = 0; i < fnts.size(); ++i) {
    std::string why;
    if (!build_fnt(library.fonts[i], &fnts[i], &why))
      return fail(error, "font " + std::to_string(i) + ": " + why);
  }
  const FontDescription& first = library.fonts[0];
  const std::string module = library.module_name.empty() ? first.face : library.module_name;
  std::string description = "FONTRES 100," + std::to_string(first.horizontal_dpi) + "," +
                            std::to_string(first.vertical_dpi) + " : " + module;
  if (module.size() > 255) return fail(error, "module name too long");
  if (description.size() > 255) description.resize(255);

  // FONTDIR: the count, then per font its ordinal, the head of its header,
  // an empty device name and its face.
  std::vector<uint8_t> dir;
  Bytes d(&dir);
  d.word(static_cast<int>(fnts.size()));
  for (size_t i = 0; i < fnts.size(); ++i) {
    // The directory lists the ordinal without the high bit: the first font is 1 here and 0x8001 in
    // the resource table. Both must follow the same numbering.
    d.word(static_cast<int>((kFirstFontId + i) & 0x7FFF));
    dir.insert(dir.end(), fnts[i].begin(), fnts[i].begin() + kFontDirHeaderBytes);
    d.byte(0);
    d.text(library.fonts[i].face);
    d.byte(0);
  }

  out->clear();
  Bytes b(out);
  // MZ header: one 512-byte page image of 0x80 bytes, a 4-paragraph header,
  // the NE header's offset at 0x3C; the stub program follows at 0x40.
  b.text("MZ");
  b.word(kNeOffset % 512);
  b.word(1);
  b.word(0);
  b.word(4);
  b.word(0);
  b.word(0xFFFF);
  b.word(0);
  b.word(0xB8);
  b.zeros(6);  // checksum, IP, CS
  b.word(0x40);
  b.zeros(0x3C - b.size());
  b.dword(kNeOffset);
  b.text(std::string(reinterpret_cast<const char*>(kStubCode), sizeof kStubCode));
  b.text(kStubMessage);
  b.zeros(kNeOffset - b.size());

  // NE header; the tables after it are placed below and patched in.
  const size_t ne = b.size();
  b.text("NE");
  b.byte(5), b.byte(10);  // linker version
  // The rest of the header starts as zeros, so fields not patched below stay 0. Most table offsets
  // in it count from ne, not from the start of the file.
  b.zeros(kNeHeaderBytes - 4);
  out->at(ne + 0x0D) = 0x83;  // library module
  b.put_word(ne + 0x32, kAlignShift);
  out->at(ne + 0x36) = 2;  // Windows
  b.put_word(ne + 0x3E, 0x0300);

  // Resource table.
  const size_t table = b.size();
  b.put_word(ne + 0x22, static_cast<int>(table - ne));  // no segments
  b.put_word(ne + 0x24, static_cast<int>(table - ne));
  b.word(kAlignShift);
  b.word(kTypeFontDir), b.word(1), b.dword(0);
  const size_t dir_info = b.size();
  // Room for one 12-byte resource entry, which place fills in once the position is known.
  b.zeros(12);
  b.word(kTypeFont), b.word(static_cast<int>(fnts.size())), b.dword(0);
  const size_t font_info = b.size();
  b.zeros(12 * fnts.size());
  // A type of zero ends the list of resource types.
  b.word(0);
  // FONTDIR is identified by name, so its id is the offset of this string from the start of the
  // resource table, with the high bit clear.
  const size_t dir_name = b.size();
  b.counted("FONTDIR");

  const size_t resident = b.size();
  b.counted(module);
  b.word(0);
  b.byte(0);
  // The imported name table is empty. The module reference table has no entries either, so both
  // offsets point here.
  const size_t imported = b.size();
  b.byte(0);
  const size_t entry_table = b.size();
  b.byte(0);
  const size_t nonresident = b.size();
  b.counted(description);
  b.word(0);
  b.byte(0);
  b.put_word(ne + 0x04, static_cast<int>(entry_table - ne));
  b.put_word(ne + 0x06, 1);
  b.put_word(ne + 0x20, static_cast<int>(b.size() - nonresident));
  b.put_word(ne + 0x26, static_cast<int>(resident - ne));
  b.put_word(ne + 0x28, static_cast<int>(imported - ne));
  b.put_word(ne + 0x2A, static_cast<int>(imported - ne));
  // Unlike the other table offsets, this one counts from the start of the file.
  b.put_dword(ne + 0x2C, static_cast<uint32_t>(nonresident));

  // The resources, each aligned and padded to 1 << shift bytes.
  const size_t unit = size_t{1} << kAlignShift;
  // Appends a resource and records its position and length in 16-byte units. 1000 bytes are padded
  // to 1008 and recorded as 63, so a reader sees the padded length.
  auto place = [&](const std::vector<uint8_t>& resource, size_t info, int flags, int id) {
    b.pad_to(unit);
    const size_t offset = b.size();
    out->insert(out->end(), resource.begin(), resource.end());
    b.pad_to(unit);
    b.put_word(info, static_cast<int>(offset / unit));
    b.put_word(info + 2, static_cast<int>((b.size() - offset) / unit));
    b.put_word(info + 4, flags);
    b.put_word(info + 6, id);
  };
  place(dir, dir_info, 0x0050, static_cast<int>(dir_name - table));
  for (size_t i = 0; i < fnts.size(); ++i)
    place(fnts[i], font_info + 12 * i, 0x1030, static_cast<int>(kFirstFontId + i));
  // place has by now cut larger offsets to 16 bits, so this test turns the result down. Units of
  // 16 bytes put the limit near 1 MiB.
  if (b.size() / unit > 0xFFFF) return fail(error, "fonts too large for 16-bit resource offsets");
  return true;
}

bool write_fon(const std::string& path, const FonDescription& library, std::string* error) {
  std::vector<uint8_t> bytes;
  // The library is built before the file is opened, so a bad description leaves an existing file
  // untouched.
  if (!build_fon(library, &bytes, error)) return false;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so the test after it also catches a write that fails
  // at the last moment.
  file.close();
  if (!file) return fail(error, "cannot write " + path);
  return true;
}

}  // namespace fonwriter
