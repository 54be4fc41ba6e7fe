/*
 * Turns stroke font source into a .FON library: the source is recognised, parsed to a StrokeFont,
 * copied into a font description and compiled.
 */
#include "convert/stroke_font.h"

#include "convert/compiled_font.h"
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
  // compiled_font gets the names and the character range; the vector kind, the measures and the
  // glyphs are set on its result before compiled_library takes it.
  fonwriter::FontDescription d =
      compiled_font(font.face, face, font.copyright, font.first_char, font.last_char, file_name);
  d.kind = fonwriter::FontKind::kVector;
  d.pixel_height = font.pixel_height;
  d.ascent = font.ascent;
  d.pixel_width = font.pixel_width;
  d.default_char = font.default_char;
  d.stroke_glyphs = font.glyphs;
  return compiled_library(d, file_name);
}

std::optional<std::vector<uint8_t>> compile_stroke_font(const std::vector<uint8_t>& bytes,
                                                        const std::string& file_name,
                                                        const std::string& face) {
  const std::string text(bytes.begin(), bytes.end());
  // Content is tested before the name, so a .jhf file that starts with the stroke text signature
  // is read as stroke text. The name test is case-sensitive.
  if (is_stroke_text(bytes)) return stroke_font_library(parse_stroke_text(text, file_name), face, file_name);
  if (ends_with(file_name, ".jhf")) return stroke_font_library(parse_hershey(text, file_name), face, file_name);
  return std::nullopt;
}

}  // namespace convert
