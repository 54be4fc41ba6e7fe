/*
 * Turns the text of a BDF font into a font library for the Windows-1252 codes 0x20 to 0xFF.
 * parse_bdf first reads the text line by line, collecting properties and a map of glyphs by
 * encoding, then derives the font's metrics and draws each glyph into a cell of the font's full
 * height. font_library copies the resulting CellFont into the font writer's description and has it
 * compiled; compile_bdf runs the two in turn. Malformed input ends in a ConvertError that names
 * the file.
 */
#include "convert/bdf.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <map>
#include <sstream>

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

}  // namespace

// The first half is a state machine over the lines, steered by started, in_properties, in_char and
// bitmap_rows_left; the second half works only on what it collected. The order of tests in the
// loop matters, because bitmap rows and property lines must be taken before their first word is
// looked up as a keyword.
CellFont parse_bdf(const std::string& text, const std::string& file_name) {
  std::istringstream in(text);
  std::string line;
  int line_number = 0;
  auto fail = [&](const std::string& message) -> void {
    throw ConvertError(file_name + ":" + std::to_string(line_number) + ": " + message);
  };
  std::map<std::string, std::string> properties;
  std::map<long, BdfGlyph> glyphs;  // by encoding
  int box_w = 0, box_h = 0, box_x = 0, box_y = 0, size = 0;
  bool started = false, in_properties = false, ended = false;
  std::string xlfd;

  // The glyph being read.
  BdfGlyph glyph;
  long encoding = -1;
  bool in_char = false;
  int bitmap_rows_left = -1;

  // The next word of the line as a number within [min, max]; the line's
  // keyword names it in the message otherwise.
  auto number_word = [&](std::istringstream& words, const std::string& key, int min, int max) {
    std::string word;
    // When the line has run out, word stays empty and is refused like any other text that is not a
    // number.
    words >> word;
    const std::optional<int> value = bounded_number(word, min, max);
    if (!value)
      fail(key + " needs whole numbers from " + std::to_string(min) + " to " + std::to_string(max) + ", not '" +
           word + "'");
    return *value;
  };

  while (std::getline(in, line)) {
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string key;
    words >> key;
    // Blank lines and comments are skipped in every state, even before STARTFONT and between
    // bitmap rows.
    if (key.empty() || key == "COMMENT") continue;
    if (!started) {
      if (key != "STARTFONT") fail("not a BDF font (no STARTFONT)");
      started = true;
      continue;
    }
    // -1 means no bitmap is open; 0 means all its rows have been read, and then only ENDCHAR may
    // follow.
    if (bitmap_rows_left >= 0 && key != "ENDCHAR") {
      if (bitmap_rows_left == 0) fail("more BITMAP rows than BBX says");
      std::vector<uint8_t> row(static_cast<size_t>(glyph.w), 0);
      for (int x = 0; x < glyph.w; ++x) {
        // Each hexadecimal digit holds four pixels, the leftmost in its highest bit. For w = 5 the
        // row A8 gives 1, 0, 1, 0 from A and 1 from the top bit of 8; the remaining padding bits
        // are ignored.
        size_t digit = static_cast<size_t>(x / 4);
        if (digit >= key.size() || !std::isxdigit(static_cast<unsigned char>(key[digit])))
          fail("BITMAP row too short or not hexadecimal");
        int nibble = std::stoi(key.substr(digit, 1), nullptr, 16);
        row[static_cast<size_t>(x)] = (nibble >> (3 - x % 4)) & 1;
      }
      glyph.rows.push_back(std::move(row));
      --bitmap_rows_left;
      continue;
    }
    if (in_properties) {
      if (key == "ENDPROPERTIES") {
        in_properties = false;
      } else {
        std::string rest;
        std::getline(words >> std::ws, rest);
        properties[upper(key)] = unquote(rest);
      }
      continue;
    }
    if (key == "FONT") {
      std::getline(words >> std::ws, xlfd);
    } else if (key == "SIZE") {
      size = number_word(words, key, 0, kLargestSize);
    } else if (key == "FONTBOUNDINGBOX") {
      box_w = number_word(words, key, 0, kLargestGlyph);
      box_h = number_word(words, key, 0, kLargestGlyph);
      box_x = number_word(words, key, -kFarthestOffset, kFarthestOffset);
      box_y = number_word(words, key, -kFarthestOffset, kFarthestOffset);
    } else if (key == "STARTPROPERTIES") {
      in_properties = true;
    } else if (key == "STARTCHAR") {
      if (in_char) fail("STARTCHAR inside a character");
      in_char = true;
      glyph = BdfGlyph{};
      // The font's bounding box serves as the default until a BBX line replaces it.
      glyph.w = box_w, glyph.h = box_h, glyph.x_offset = box_x, glyph.y_offset = box_y;
      encoding = -1;
    } else if (key == "ENCODING") {
      // "-1 N": no standard encoding, N the font's own.
      encoding = number_word(words, key, -1, kLargestCodePoint);
      std::string second;
      // \"-1 200\" is filed under 200. A second number that is unusable leaves -1, which drops the
      // glyph instead of refusing the font.
      if (encoding < 0 && (words >> second)) encoding = bounded_number(second, -1, kLargestCodePoint).value_or(-1);
    } else if (key == "DWIDTH") {
      glyph.advance = number_word(words, key, -kFarthestOffset, kFarthestOffset);
    } else if (key == "BBX") {
      glyph.w = number_word(words, key, 0, kLargestGlyph);
      glyph.h = number_word(words, key, 0, kLargestGlyph);
      glyph.x_offset = number_word(words, key, -kFarthestOffset, kFarthestOffset);
      glyph.y_offset = number_word(words, key, -kFarthestOffset, kFarthestOffset);
    } else if (key == "BITMAP") {
      if (!in_char) fail("BITMAP outside a character");
      // The height is taken now, so a BBX line has to come before BITMAP to count.
      bitmap_rows_left = glyph.h;
    } else if (key == "ENDCHAR") {
      if (!in_char) fail("ENDCHAR without STARTCHAR");
      // A character without a BITMAP line still has -1 here and passes; it is kept with no rows
      // and draws as a blank cell.
      if (bitmap_rows_left > 0) fail("fewer BITMAP rows than BBX says");
      // A repeated encoding replaces the earlier glyph, and a glyph with a negative encoding is
      // dropped.
      if (encoding >= 0) glyphs[encoding] = glyph;
      in_char = false;
      bitmap_rows_left = -1;
    } else if (key == "ENDFONT") {
      ended = true;
      break;
    }
  }
  if (!started) fail("not a BDF font (no STARTFONT)");
  if (!ended) fail("the font ends without ENDFONT");

  CellFont font;
  auto number = [&](const char* name, int fallback, int min, int max) {
    auto it = properties.find(name);
    if (it == properties.end()) return fallback;
    const std::optional<int> value = bounded_number(it->second, min, max);
    if (!value)
      throw ConvertError(file_name + ": the property " + name + " needs a whole number from " + std::to_string(min) +
                         " to " + std::to_string(max) + ", not '" + it->second + "'");
    return *value;
  };
  // Without the properties the bounding box decides: a height of 16 with an offset of -4 gives
  // ascent 12 and descent 4.
  font.ascent = number("FONT_ASCENT", box_h + box_y, -kFarthestOffset, kFarthestOffset);
  int descent = number("FONT_DESCENT", -box_y, -kFarthestOffset, kFarthestOffset);
  font.pixel_height = font.ascent + descent;
  if (font.pixel_height <= 0 || font.pixel_height > 255) fail("the font's ascent and descent give no usable height");
  // POINT_SIZE counts tenths of a point, so 120 means 12; the fallback is scaled by 10 to go
  // through the same division.
  font.point_size = number("POINT_SIZE", size * 10, 0, kLargestSize * 10) / 10;
  if (properties.count("FAMILY_NAME")) {
    font.face = properties["FAMILY_NAME"];
  } else {
    // -foundry-family-weight-slant-...
    std::vector<std::string> fields;
    // The name begins with a dash, so field 0 is empty, field 1 the foundry and field 2 the
    // family. With fewer fields the whole name is used.
    std::stringstream parts(xlfd);
    for (std::string f; std::getline(parts, f, '-');) fields.push_back(f);
    font.face = fields.size() > 2 ? fields[2] : xlfd;
  }
  font.copyright = properties.count("COPYRIGHT") ? properties["COPYRIGHT"] : "";
  // A missing property reads as an empty string, so the font is not bold; DEMIBOLD counts as bold
  // because only part of the text has to match.
  font.bold = upper(properties["WEIGHT_NAME"]).find("BOLD") != std::string::npos;
  std::string slant = upper(properties["SLANT"]);
  font.italic = slant == "I" || slant == "O";

  // Which code points the encodings are: Unicode (and Latin-1, its first
  // 256), unless the font says it is laid out for the code page itself.
  std::string registry = upper(properties["CHARSET_REGISTRY"]);
  std::string charset = upper(properties["CHARSET_ENCODING"]);
  bool code_page_font = registry.find("MICROSOFT") != std::string::npos || charset.find("1252") != std::string::npos;
  // Finds the glyph for a Windows-1252 code, or null. Code 0x80 is the euro sign, so a Unicode
  // font is searched for 0x20AC, while a font laid out for the code page is searched for 0x80
  // itself.
  auto source_of = [&](int code) -> const BdfGlyph* {
    long key = code;
    if (!code_page_font) {
      std::optional<char32_t> u = unicode_from_cp1252(static_cast<uint8_t>(code));
      if (!u) return nullptr;
      key = static_cast<long>(*u);
    }
    auto it = glyphs.find(key);
    return it == glyphs.end() ? nullptr : &it->second;
  };

  int first = -1, last = -1;
  for (int code = 0x20; code <= 0xFF; ++code)
    if (source_of(code)) {
      if (first < 0) first = code;
      last = code;
    }
  if (first < 0) throw ConvertError(file_name + ": the font has none of the characters of Windows-1252");
  font.first_char = first;
  font.last_char = last;
  int wanted_default = number("DEFAULT_CHAR", '?', -1, kLargestCodePoint);
  // The range test must come before source_of, which cuts the code to eight bits for a Unicode
  // font: 321 would otherwise be looked up as 65. The last resort, first, is known to have a
  // glyph.
  font.default_char = wanted_default >= first && wanted_default <= last && source_of(wanted_default) ? wanted_default
                      : source_of('?')                                                                ? '?'
                                                                                                      : first;

  auto cell_of = [&](const BdfGlyph& g) {
    CellGlyph cell;
    // The cell is wide enough for both the advance and the drawn box: advance 8 with offset 2 and
    // width 7 gives 9. The clamp keeps it between 1 and 255.
    cell.width = std::clamp(std::max(g.advance, g.x_offset + g.w), 1, 255);
    cell.pixels.assign(static_cast<size_t>(cell.width) * font.pixel_height, 0);
    // Converts from y upwards to rows downwards: with ascent 12, offset -2 and height 10 the glyph
    // starts at row 4.
    int top = font.ascent - (g.y_offset + g.h);
    for (int r = 0; r < static_cast<int>(g.rows.size()); ++r)
      for (int c = 0; c < g.w; ++c) {
        int x = g.x_offset + c, y = top + r;
        // Pixels that fall outside the cell, such as those left of the origin, are cut off.
        if (g.rows[static_cast<size_t>(r)][static_cast<size_t>(c)] && x >= 0 && x < cell.width && y >= 0 &&
            y < font.pixel_height)
          cell.pixels[static_cast<size_t>(y) * cell.width + x] = 1;
      }
    return cell;
  };
  const BdfGlyph* fallback = source_of(font.default_char);
  // Codes without a glyph get the default character's, so that glyphs[code - first] holds for the
  // whole range.
  for (int code = first; code <= last; ++code) {
    const BdfGlyph* g = source_of(code);
    font.glyphs.push_back(cell_of(g ? *g : *fallback));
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
