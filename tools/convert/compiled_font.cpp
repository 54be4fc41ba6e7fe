/*
 * Fills the description fields common to compiled fonts and turns a description into library
 * bytes; what either step refuses leaves as a ConvertError starting with the file name.
 */
#include "convert/compiled_font.h"

#include "convert/error.h"

namespace convert {

namespace {

constexpr size_t kFaceBytes = 31;
constexpr size_t kCopyrightBytes = 59;

}  // namespace

fonwriter::FontDescription compiled_font(const std::string& own_face, const std::string& face,
                                         const std::string& copyright, int first_char, int last_char,
                                         const std::string& file_name) {
  fonwriter::FontDescription d;
  d.face = face.empty() ? own_face : face;
  if (d.face.empty() || d.face.size() > kFaceBytes)
    throw ConvertError(file_name + ": the face name must have 1 to 31 characters: '" + d.face + "'");
  d.copyright = copyright.substr(0, kCopyrightBytes);
  d.first_char = first_char;
  d.last_char = last_char;
  // A range of 32..255 breaks at the space, 32; a range of 65..90 has no space and falls back to
  // 65, so the break character stays inside any non-empty range.
  d.break_char = first_char <= ' ' && ' ' <= last_char ? ' ' : first_char;
  return d;
}

std::vector<uint8_t> compiled_library(const fonwriter::FontDescription& font, const std::string& file_name) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!fonwriter::build_fon({.module_name = "", .fonts = {font}}, &bytes, &error))
    throw ConvertError(file_name + ": " + error);
  return bytes;
}

}  // namespace convert
