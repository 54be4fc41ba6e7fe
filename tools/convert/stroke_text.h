// quire's own stroke font text (docs/stroke-fonts.md), read into a
// StrokeFont.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "convert/stroke_font.h"

namespace convert {

// quire's stroke font text, which starts with the line "QUIRE-STROKES 1".
// Throws ConvertError "FILE:LINE: message" for text that breaks its rules.
bool is_stroke_text(const std::vector<uint8_t>& bytes);
StrokeFont parse_stroke_text(const std::string& text, const std::string& file_name);

}  // namespace convert
