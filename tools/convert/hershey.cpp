/*
 * Reads a stroke font in two steps. The first joins continued lines, checks each record and keeps
 * its strokes in Hershey coordinates. Only when all records are known can the common cell be
 * measured, from the highest to the lowest point of any stroke; the second step then shifts each
 * glyph so that its left edge and the cell's top become 0. Codes come from the order of the
 * records alone, so a dropped or added record would shift all the characters after it.
 */
#include "convert/hershey.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <sstream>

#include "convert/error.h"

namespace convert {

namespace {

constexpr int kFirstCode = ' ';
constexpr int kLastCode = 255;
constexpr char kOrigin = 'R';   // the character of coordinate 0
constexpr int kBaselineY = 9;   // where Hershey glyphs stand

struct Record {
  // Kept so that an error found after the loop, such as too many glyphs, can still name the
  // record's line.
  int line = 0;  // where it starts, from 1
  int left = 0, right = 0;
  std::vector<std::vector<fonwriter::StrokePoint>> strokes;  // Hershey coordinates
};

// A right-aligned number in a fixed field; nothing for other text.
std::optional<int> field_number(const std::string& field) {
  int value = 0;
  bool digits = false;
  for (char c : field) {
    // Blanks are skipped only before the first digit: "  12" gives 12, while "12 " and an
    // all-blank field give nothing.
    if (c == ' ' && !digits) continue;
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    digits = true;
  }
  if (!digits) return std::nullopt;
  return value;
}

std::string face_of(const std::string& file_name) {
  const size_t slash = file_name.find_last_of('/');
  std::string name = slash == std::string::npos ? file_name : file_name.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  // "fonts/romans.jhf" gives "romans"; a name whose only dot comes first, such as ".jhf", is kept
  // whole.
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

StrokeFont parse_hershey(const std::string& text, const std::string& file_name) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  std::vector<Record> records;
  for (size_t at = 0; at < lines.size();) {
    Record r;
    r.line = static_cast<int>(at) + 1;
    auto fail = [&](const std::string& message) -> void {
      throw ConvertError(file_name + ":" + std::to_string(r.line) + ": " + message);
    };
    const std::string& head = lines[at++];
    if (head.find_first_not_of(' ') == std::string::npos) continue;
    if (head.size() < 8 || !field_number(head.substr(0, 5)) || !field_number(head.substr(5, 3)))
      fail("expected a glyph: a 5-column number and a 3-column count of coordinate pairs");
    const int pairs = *field_number(head.substr(5, 3));
    if (pairs < 1) fail("a glyph needs at least the pair of its left and right edges");
    // 40 pairs need 80 characters: a 72-character line holds 64 after its 8 header columns, so the
    // next line is appended whole.
    std::string data = head.substr(8);
    while (data.size() < 2u * pairs && at < lines.size()) data += lines[at++];
    if (data.size() < 2u * pairs) fail("the file ends inside the glyph's " + std::to_string(pairs) + " pairs");
    if (data.find_first_not_of(' ', 2u * pairs) != std::string::npos)
      fail("more coordinates than the glyph's count of " + std::to_string(pairs) + " pairs");
    // Checked before any subtraction, this keeps each coordinate within -50 (' ') to 44 ('~').
    for (int i = 0; i < 2 * pairs; ++i)
      if (data[static_cast<size_t>(i)] < ' ' || data[static_cast<size_t>(i)] > '~')
        fail("a coordinate that is not a printable character");
    r.left = data[0] - kOrigin;
    r.right = data[1] - kOrigin;
    if (r.right < r.left) fail("the glyph's right edge lies left of its left edge");
    // A stroke is opened only when a point follows a lifted pen, so repeated or trailing pen-ups
    // leave no empty strokes.
    bool pen_up = true;
    for (int i = 1; i < pairs; ++i) {
      const char x = data[2 * static_cast<size_t>(i)], y = data[2 * static_cast<size_t>(i) + 1];
      if (x == ' ' && y == kOrigin) {
        pen_up = true;
        continue;
      }
      if (x == ' ' || y == ' ') fail("a coordinate pair with a blank that is not the pen-up \" R\"");
      if (pen_up) r.strokes.push_back({});
      pen_up = false;
      r.strokes.back().push_back({x - kOrigin, y - kOrigin});
    }
    records.push_back(std::move(r));
  }
  if (records.empty()) throw ConvertError(file_name + ": no glyphs");
  // There are 224 codes, 32 to 255, so records[224] is the first one without a code.
  if (records.size() > static_cast<size_t>(kLastCode - kFirstCode + 1))
    throw ConvertError(file_name + ":" + std::to_string(records[kLastCode - kFirstCode + 1].line) +
                       ": more glyphs than the codes from ' ' to 255");

  int top = INT_MAX, bottom = INT_MIN;
  for (const Record& r : records)
    for (const auto& stroke : r.strokes)
      for (const fonwriter::StrokePoint& p : stroke) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  // Without any point both keep their starting values, and top stays above bottom.
  if (top > bottom) throw ConvertError(file_name + ": no glyph has a stroke");

  StrokeFont font;
  font.face = face_of(file_name);
  font.copyright = "Hershey Fonts by A. V. Hershey, NBS; format James Hurt";
  // Points from y = -12 to 16 give 29 rows and an ascent of 9 + 12 + 1 = 22. The clamp matters for
  // fonts lying wholly above or below the baseline.
  font.pixel_height = bottom - top + 1;
  // The baseline row is the last one above the baseline, as in raster fonts.
  font.ascent = std::clamp(kBaselineY - top + 1, 0, font.pixel_height);
  font.first_char = kFirstCode;
  font.last_char = kFirstCode + static_cast<int>(records.size()) - 1;
  // '?' is code 63, so a font needs at least 32 records to have it.
  font.default_char = font.last_char >= '?' ? '?' : font.first_char;
  for (const Record& r : records) {
    fonwriter::StrokeGlyph g;
    // Strokes may reach past these edges, so x can be negative or exceed the width; y cannot be
    // negative, as top is the minimum over all glyphs.
    g.width = r.right - r.left;
    for (const auto& stroke : r.strokes) {
      g.strokes.push_back({});
      for (const fonwriter::StrokePoint& p : stroke) g.strokes.back().push_back({p.x - r.left, p.y - top});
    }
    font.glyphs.push_back(std::move(g));
  }
  return font;
}

}  // namespace convert
