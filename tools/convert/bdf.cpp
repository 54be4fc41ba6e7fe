#include "convert/bdf.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <map>
#include <sstream>
#include <string_view>

#include "convert/compiled_font.h"
#include "convert/cp1252.h"
#include "convert/error.h"
#include "fonwriter/fon_writer.h"

namespace convert {

namespace {

// A glyph as the font gives it: rows run from top to bottom, each w pixels wide, and the offsets
// place the box's lower left corner relative to the origin on the baseline, with y counted
// upwards.
struct BdfGlyph {
  int advance = 0;
  int w = 0, h = 0, x_offset = 0, y_offset = 0;
  std::vector<std::vector<uint8_t>> rows;  // one byte per pixel
};

// Strips the quotes only when both ends have one; other text comes back unchanged.
std::string unquote(const std::string& value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    std::string out;
    for (size_t i = 1; i + 1 < value.size(); ++i) {
      out += value[i];
      if (value[i] == '"' && value[i + 1] == '"') ++i;  // "" is one quote
    }
    return out;
  }
  return value;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return s;
}

// Bounds every number of a font is checked against before any arithmetic:
// screen fonts are a few dozen pixels, and a damaged file must neither make
// a glyph of negative or enormous size nor overflow a sum.
constexpr int kLargestGlyph = 256;     // BBX and FONTBOUNDINGBOX sizes, pixels
// With these limits a sum such as y_offset + h stays within a few thousand, far from overflowing
// an int.
constexpr int kFarthestOffset = 1024;  // offsets, advances, ascent, descent
constexpr int kLargestSize = 10000;    // SIZE and POINT_SIZE / 10, points
constexpr int kLargestCodePoint = 0x10FFFF;

// A whole number within [min, max] from text, or nothing.
std::optional<int> bounded_number(const std::string& text, int min, int max) {
  // strtoll sets errno on overflow but does not clear it on success, so a stale ERANGE would
  // reject a good number.
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (end == text.c_str() || errno == ERANGE || value < min || value > max) return std::nullopt;
  while (*end == ' ' || *end == '\t') ++end;
  // Trailing blanks are accepted, but \"12\" followed by letters is not a number.
  if (*end != '\0') return std::nullopt;
  return static_cast<int>(value);
}

// What a BDF file says: its properties, its glyphs by encoding, the font's
// bounding box and size, its XLFD name.
struct BdfFont {
  std::map<std::string, std::string> properties;
  std::map<long, BdfGlyph> glyphs;  // by encoding
  int box_w = 0, box_h = 0, box_x = 0, box_y = 0, size = 0;
  std::string xlfd;
};

// Reads a BDF file line by line. Every keyword's line goes to a method of
// its own, found in kKeywords; between BITMAP and ENDCHAR lines are rows of
// the glyph, between STARTPROPERTIES and ENDPROPERTIES properties. Unknown
// keywords are passed over, as BDF readers do.
class BdfReader {
 public:
  explicit BdfReader(const std::string& file_name) : file_name_(file_name) {}

  // Reads the whole text: throws ConvertError "FILE:LINE: message" for what
  // is no BDF font.
  const BdfFont& read(const std::string& text);

  // A failure found after reading, at the last line read.
  [[noreturn]] void fail(const std::string& message) const {
    throw ConvertError(file_name_ + ":" + std::to_string(line_number_) + ": " + message);
  }

 private:
  using Words = std::istringstream;
  struct Keyword {
    std::string_view name;
    void (BdfReader::*read)(Words& words);
  };
  static const Keyword kKeywords[];

  void line(const std::string& text);
  void bitmap_row(const std::string& row);
  void property(const std::string& key, Words& words);

  void font_name(Words& words);
  void size(Words& words);
  void bounding_box(Words& words);
  void start_properties(Words& words);
  void start_char(Words& words);
  void encoding(Words& words);
  void device_width(Words& words);
  void glyph_box(Words& words);
  void bitmap(Words& words);
  void end_char(Words& words);
  void end_font(Words& words);

  // The next word of the line as a number within [min, max]; the line's
  // keyword names it in the message otherwise.
  int number_word(Words& words, std::string_view key, int min, int max) const;
  // A box: width and height, then the offsets of its lower left corner.
  void read_box(Words& words, std::string_view key, int* w, int* h, int* x, int* y) const;

  const std::string file_name_;
  BdfFont font_;
  int line_number_ = 0;
  bool started_ = false, in_properties_ = false, ended_ = false;
  // The glyph being read: its encoding, and how many BITMAP rows are still
  // to come (-1 outside a BITMAP).
  BdfGlyph glyph_;
  long encoding_ = -1;
  bool in_char_ = false;
  int bitmap_rows_left_ = -1;
};

const BdfReader::Keyword BdfReader::kKeywords[] = {
    {"FONT", &BdfReader::font_name},
    {"SIZE", &BdfReader::size},
    {"FONTBOUNDINGBOX", &BdfReader::bounding_box},
    {"STARTPROPERTIES", &BdfReader::start_properties},
    {"STARTCHAR", &BdfReader::start_char},
    {"ENCODING", &BdfReader::encoding},
    {"DWIDTH", &BdfReader::device_width},
    {"BBX", &BdfReader::glyph_box},
    {"BITMAP", &BdfReader::bitmap},
    {"ENDCHAR", &BdfReader::end_char},
    {"ENDFONT", &BdfReader::end_font},
};

const BdfFont& BdfReader::read(const std::string& text) {
  std::istringstream in(text);
  for (std::string text_line; !ended_ && std::getline(in, text_line);) {
    ++line_number_;
    if (!text_line.empty() && text_line.back() == '\r') text_line.pop_back();
    line(text_line);
  }
  if (!started_) fail("not a BDF font (no STARTFONT)");
  if (!ended_) fail("the font ends without ENDFONT");
  return font_;
}

void BdfReader::line(const std::string& text) {
  Words words(text);
  std::string key;
  words >> key;
  if (key.empty() || key == "COMMENT") return;
  if (!started_) {
    if (key != "STARTFONT") fail("not a BDF font (no STARTFONT)");
    started_ = true;
  } else if (bitmap_rows_left_ >= 0 && key != "ENDCHAR") {
    bitmap_row(key);
  } else if (in_properties_) {
    property(key, words);
  } else {
    for (const Keyword& k : kKeywords)
      if (k.name == key) (this->*k.read)(words);
  }
}

void BdfReader::bitmap_row(const std::string& row) {
  if (bitmap_rows_left_ == 0) fail("more BITMAP rows than BBX says");
  std::vector<uint8_t> pixels(static_cast<size_t>(glyph_.w), 0);
  for (int x = 0; x < glyph_.w; ++x) {
    const size_t digit = static_cast<size_t>(x / 4);
    if (digit >= row.size() || !std::isxdigit(static_cast<unsigned char>(row[digit])))
      fail("BITMAP row too short or not hexadecimal");
    const int nibble = std::stoi(row.substr(digit, 1), nullptr, 16);
    pixels[static_cast<size_t>(x)] = (nibble >> (3 - x % 4)) & 1;
  }
  glyph_.rows.push_back(std::move(pixels));
  --bitmap_rows_left_;
}

void BdfReader::property(const std::string& key, Words& words) {
  if (key == "ENDPROPERTIES") {
    in_properties_ = false;
    return;
  }
  std::string rest;
  std::getline(words >> std::ws, rest);
  font_.properties[upper(key)] = unquote(rest);
}

void BdfReader::font_name(Words& words) { std::getline(words >> std::ws, font_.xlfd); }

void BdfReader::size(Words& words) { font_.size = number_word(words, "SIZE", 0, kLargestSize); }

void BdfReader::bounding_box(Words& words) {
  read_box(words, "FONTBOUNDINGBOX", &font_.box_w, &font_.box_h, &font_.box_x, &font_.box_y);
}

void BdfReader::start_properties(Words&) { in_properties_ = true; }

// A glyph starts with the font's bounding box as its own.
void BdfReader::start_char(Words&) {
  if (in_char_) fail("STARTCHAR inside a character");
  in_char_ = true;
  glyph_ = BdfGlyph{};
  glyph_.w = font_.box_w, glyph_.h = font_.box_h, glyph_.x_offset = font_.box_x, glyph_.y_offset = font_.box_y;
  encoding_ = -1;
}

// "-1 N": no standard encoding, N the font's own.
void BdfReader::encoding(Words& words) {
  encoding_ = number_word(words, "ENCODING", -1, kLargestCodePoint);
  std::string second;
  if (encoding_ < 0 && (words >> second)) encoding_ = bounded_number(second, -1, kLargestCodePoint).value_or(-1);
}

void BdfReader::device_width(Words& words) {
  glyph_.advance = number_word(words, "DWIDTH", -kFarthestOffset, kFarthestOffset);
}

void BdfReader::glyph_box(Words& words) {
  read_box(words, "BBX", &glyph_.w, &glyph_.h, &glyph_.x_offset, &glyph_.y_offset);
}

void BdfReader::bitmap(Words&) {
  if (!in_char_) fail("BITMAP outside a character");
  bitmap_rows_left_ = glyph_.h;
}

void BdfReader::end_char(Words&) {
  if (!in_char_) fail("ENDCHAR without STARTCHAR");
  if (bitmap_rows_left_ > 0) fail("fewer BITMAP rows than BBX says");
  if (encoding_ >= 0) font_.glyphs[encoding_] = glyph_;
  in_char_ = false;
  bitmap_rows_left_ = -1;
}

void BdfReader::end_font(Words&) { ended_ = true; }

void BdfReader::read_box(Words& words, std::string_view key, int* w, int* h, int* x, int* y) const {
  *w = number_word(words, key, 0, kLargestGlyph);
  *h = number_word(words, key, 0, kLargestGlyph);
  *x = number_word(words, key, -kFarthestOffset, kFarthestOffset);
  *y = number_word(words, key, -kFarthestOffset, kFarthestOffset);
}

int BdfReader::number_word(Words& words, std::string_view key, int min, int max) const {
  std::string word;
  words >> word;
  const std::optional<int> value = bounded_number(word, min, max);
  if (!value)
    fail(std::string(key) + " needs whole numbers from " + std::to_string(min) + " to " + std::to_string(max) +
         ", not '" + word + "'");
  return *value;
}

// A property's whole number within [min, max], or `fallback` when the font
// has no such property.
int number_property(const BdfFont& bdf, const char* name, int fallback, int min, int max,
                    const std::string& file_name) {
  const auto it = bdf.properties.find(name);
  if (it == bdf.properties.end()) return fallback;
  const std::optional<int> value = bounded_number(it->second, min, max);
  if (!value)
    throw ConvertError(file_name + ": the property " + name + " needs a whole number from " + std::to_string(min) +
                       " to " + std::to_string(max) + ", not '" + it->second + "'");
  return *value;
}

std::string property(const BdfFont& bdf, const char* name) {
  const auto it = bdf.properties.find(name);
  return it == bdf.properties.end() ? "" : it->second;
}

// The family name, from its property or else the XLFD name
// (-foundry-family-weight-slant-...).
std::string face_of(const BdfFont& bdf) {
  if (bdf.properties.count("FAMILY_NAME")) return property(bdf, "FAMILY_NAME");
  std::vector<std::string> fields;
  std::stringstream parts(bdf.xlfd);
  for (std::string f; std::getline(parts, f, '-');) fields.push_back(f);
  return fields.size() > 2 ? fields[2] : bdf.xlfd;
}

// Which glyph shows each code of the code page: the encodings are Unicode
// (and Latin-1, its first 256), unless the font says it is laid out for the
// code page itself.
class CodePageGlyphs {
 public:
  explicit CodePageGlyphs(const BdfFont& bdf) : glyphs_(bdf.glyphs) {
    const std::string registry = upper(property(bdf, "CHARSET_REGISTRY"));
    const std::string charset = upper(property(bdf, "CHARSET_ENCODING"));
    code_page_font_ = registry.find("MICROSOFT") != std::string::npos || charset.find("1252") != std::string::npos;
  }

  // The glyph of a code, or nullptr.
  const BdfGlyph* of(int code) const {
    long key = code;
    if (!code_page_font_) {
      const std::optional<char32_t> u = unicode_from_cp1252(static_cast<uint8_t>(code));
      if (!u) return nullptr;
      key = static_cast<long>(*u);
    }
    const auto it = glyphs_.find(key);
    return it == glyphs_.end() ? nullptr : &it->second;
  }

 private:
  const std::map<long, BdfGlyph>& glyphs_;
  bool code_page_font_ = false;
};

// A glyph in a character cell of the font's height, its baseline at the
// ascent; ink outside the cell is cut off.
CellGlyph cell_of(const BdfGlyph& g, const CellFont& font) {
  CellGlyph cell;
  cell.width = std::clamp(std::max(g.advance, g.x_offset + g.w), 1, 255);
  cell.pixels.assign(static_cast<size_t>(cell.width) * font.pixel_height, 0);
  const int top = font.ascent - (g.y_offset + g.h);
  for (int r = 0; r < static_cast<int>(g.rows.size()); ++r)
    for (int c = 0; c < g.w; ++c) {
      const int x = g.x_offset + c, y = top + r;
      if (g.rows[static_cast<size_t>(r)][static_cast<size_t>(c)] && x >= 0 && x < cell.width && y >= 0 &&
          y < font.pixel_height)
        cell.pixels[static_cast<size_t>(y) * cell.width + x] = 1;
    }
  return cell;
}

}  // namespace

CellFont parse_bdf(const std::string& text, const std::string& file_name) {
  BdfReader reader(file_name);
  const BdfFont& bdf = reader.read(text);
  auto number = [&](const char* name, int fallback, int min, int max) {
    return number_property(bdf, name, fallback, min, max, file_name);
  };

  CellFont font;
  font.ascent = number("FONT_ASCENT", bdf.box_h + bdf.box_y, -kFarthestOffset, kFarthestOffset);
  const int descent = number("FONT_DESCENT", -bdf.box_y, -kFarthestOffset, kFarthestOffset);
  font.pixel_height = font.ascent + descent;
  if (font.pixel_height <= 0 || font.pixel_height > 255)
    reader.fail("the font's ascent and descent give no usable height");
  font.point_size = number("POINT_SIZE", bdf.size * 10, 0, kLargestSize * 10) / 10;
  font.face = face_of(bdf);
  font.copyright = property(bdf, "COPYRIGHT");
  font.bold = upper(property(bdf, "WEIGHT_NAME")).find("BOLD") != std::string::npos;
  const std::string slant = upper(property(bdf, "SLANT"));
  font.italic = slant == "I" || slant == "O";

  const CodePageGlyphs glyphs(bdf);
  int first = -1, last = -1;
  for (int code = 0x20; code <= 0xFF; ++code)
    if (glyphs.of(code)) {
      if (first < 0) first = code;
      last = code;
    }
  if (first < 0) throw ConvertError(file_name + ": the font has none of the characters of Windows-1252");
  font.first_char = first;
  font.last_char = last;
  const int wanted_default = number("DEFAULT_CHAR", '?', -1, kLargestCodePoint);
  font.default_char = wanted_default >= first && wanted_default <= last && glyphs.of(wanted_default) ? wanted_default
                      : glyphs.of('?')                                                                ? '?'
                                                                                                      : first;
  const BdfGlyph* fallback = glyphs.of(font.default_char);
  for (int code = first; code <= last; ++code) {
    const BdfGlyph* g = glyphs.of(code);
    font.glyphs.push_back(cell_of(g ? *g : *fallback, font));
  }
  return font;
}

std::vector<uint8_t> font_library(const CellFont& font, const std::string& face,
                                  const std::string& file_name) {
  // The font's own face and the requested one are both handed over, and compiled_font settles the
  // name; the metrics and glyphs are filled in afterwards.
  fonwriter::FontDescription d =
      compiled_font(font.face, face, font.copyright, font.first_char, font.last_char, file_name);
  d.pixel_height = font.pixel_height;
  d.ascent = font.ascent;
  d.points = font.point_size;
  d.weight = font.bold ? 700 : 400;
  d.italic = font.italic;
  d.default_char = font.default_char;
  for (const CellGlyph& g : font.glyphs) d.glyphs.push_back({g.width, g.pixels});
  return compiled_library(d, file_name);
}

std::vector<uint8_t> compile_bdf(const std::string& text, const std::string& file_name, const std::string& face) {
  return font_library(parse_bdf(text, file_name), face, file_name);
}

}  // namespace convert
