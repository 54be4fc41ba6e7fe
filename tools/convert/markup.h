// Marked-up UTF-8 texts into text objects.
//
// The markup, in short (docs/manifest.md has it in full):
//
//   Lines next to each other are one paragraph; the text is flowed into the
//   box, so line ends are spaces. Spaces between words are kept as written
//   (a tab counts four); one space after the end of a sentence becomes two,
//   as the reader's texts have it. Every empty line in the file is an empty
//   line on screen. A line ending in a backslash ends its paragraph there,
//   without an empty line. Spaces at the start of a paragraph indent it.
//   {font N} {ink C} change font slot and ink until {/font} {/ink} switch
//   back; {paper C} (or {paper none}) sets the background of the box and
//   may only come before the first word, as may any command that should set
//   the text's starting font, ink or paper. C is 0..15 or a colour name
//   (black, blue, green, cyan, red, magenta, brown, lightgrey, darkgrey,
//   lightblue, lightgreen, lightcyan, lightred, lightmagenta, yellow, white).
//   {{ and }} are literal braces.
//
// The object gets the shape the reader's texts have always had
// (text_writer.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "convert/text_writer.h"

namespace convert {

struct MarkupOptions {
  int font_count = 1;     // font slots of the issue: {font N} needs N below this
  TextStyle start;        // used where the text sets nothing before its first word
};

// Throws ConvertError "FILE:LINE:COLUMN: message" for bad markup, for
// characters outside Windows-1252 or reserved in text objects, and for
// broken UTF-8.
std::vector<uint8_t> convert_markup(const std::string& text, const std::string& file_name,
                                    const MarkupOptions& options);

// A colour by number (0..15) or name, as the markup and the manifest take it.
std::optional<int> colour_by_name(const std::string& name);

}  // namespace convert
