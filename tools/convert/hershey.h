// Hershey stroke fonts in their .jhf text form, read into a StrokeFont.
#pragma once

#include <string>

#include "convert/stroke_font.h"

namespace convert {

// The Hershey format (James Hurt's): one glyph per record, the records in
// code order from ' '. A record is a 5-column glyph number, a 3-column
// count of coordinate pairs, then the pairs as two characters each, a
// coordinate being its character's code less that of 'R'. The first pair
// holds the glyph's left and right edges, " R" lifts the pen; y grows down
// and the baseline lies at 9. A record longer than its line goes on in the
// next one. Throws ConvertError "FILE:LINE: message" for anything else.
// The cell spans every point of every glyph; the face is the file's name
// without its folder and extension.
StrokeFont parse_hershey(const std::string& text, const std::string& file_name);

}  // namespace convert
