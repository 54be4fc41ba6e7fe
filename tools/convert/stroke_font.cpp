#include "convert/stroke_font.h"

#include "convert/error.h"
#include "convert/hershey.h"
#include "convert/stroke_text.h"

namespace convert {

namespace {

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::vector<uint8_t> stroke_font_library(const StrokeFont& font, const std::string& face,
                                         const std::string& file_name) {
  fonwriter::FontDescription d;
  d.kind = fonwriter::FontKind::kVector;
  d.face = face.empty() ? font.face : face;
  if (d.face.empty() || d.face.size() > 31)
    throw ConvertError(file_name + ": the face name must have 1 to 31 characters: '" + d.face + "'");
  d.copyright = font.copyright.substr(0, 59);
  d.pixel_height = font.pixel_height;
  d.ascent = font.ascent;
  d.pixel_width = font.pixel_width;
  d.first_char = font.first_char;
  d.last_char = font.last_char;
  d.default_char = font.default_char;
  d.break_char = font.first_char <= ' ' && ' ' <= font.last_char ? ' ' : font.first_char;
  d.stroke_glyphs = font.glyphs;
  std::vector<uint8_t> bytes;
  std::string error;
  if (!fonwriter::build_fon({.module_name = "", .fonts = {d}}, &bytes, &error))
    throw ConvertError(file_name + ": " + error);
  return bytes;
}

std::optional<std::vector<uint8_t>> compile_stroke_font(const std::vector<uint8_t>& bytes,
                                                        const std::string& file_name,
                                                        const std::string& face) {
  const std::string text(bytes.begin(), bytes.end());
  if (is_stroke_text(bytes)) return stroke_font_library(parse_stroke_text(text, file_name), face, file_name);
  if (ends_with(file_name, ".jhf")) return stroke_font_library(parse_hershey(text, file_name), face, file_name);
  return std::nullopt;
}

}  // namespace convert
