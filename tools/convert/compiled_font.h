// What every font quire-bind compiles shares, whatever it was read from:
// the face name rule, the copyright's room, the break character, and the
// .FON library it ends up in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fonwriter/fon_writer.h"

namespace convert {

// A description with the face (`face` when given, else `own_face`), the
// copyright cut to the 59 bytes the FNT header holds, the characters
// first..last and the break character at the space when the font has one.
// Throws ConvertError naming the file for a face of no or more than 31 bytes.
fonwriter::FontDescription compiled_font(const std::string& own_face, const std::string& face,
                                         const std::string& copyright, int first_char, int last_char,
                                         const std::string& file_name);

// The .FON library holding the one font; throws ConvertError naming the
// file for what the writer refuses.
std::vector<uint8_t> compiled_library(const fonwriter::FontDescription& font, const std::string& file_name);

}  // namespace convert
