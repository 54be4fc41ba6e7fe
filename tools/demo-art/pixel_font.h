// A small pixel font of our own: 5x7 capitals and digits, lower case with
// descenders, punctuation and a few Latin-1 letters. The demo's pictures
// letter their diagrams with it, and it is written out as a BDF font that
// the issue carries, compiled to .FON, as its display face.
#pragma once

#include <string>

#include "convert/image.h"

namespace art {

constexpr int kFontAscent = 7;   // rows above the baseline
constexpr int kFontDescent = 2;  // rows below it

// Width in font pixels of text (each glyph's advance, one column of
// spacing included), times the scale.
int text_width(const std::string& text, int scale = 1);

// Draws Latin-1 text with the top of its cell at (x, y).
void draw_text(convert::RgbImage& image, int x, int y, const std::string& text, convert::Rgb colour,
               int scale = 1);
void draw_text_centred(convert::RgbImage& image, int centre_x, int y, const std::string& text,
                       convert::Rgb colour, int scale = 1);

// The whole font as BDF text, every font pixel a scale x scale block, with
// Unicode encodings. `family` names it.
std::string font_as_bdf(const std::string& family, int scale);

}  // namespace art
