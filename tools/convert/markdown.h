// Markdown texts into text objects: CommonMark, read by the cmark library,
// written in the shape the marked-up texts have (text_writer.h), so that a
// Markdown text and the markup that says the same give the same bytes.
//
//   paragraphs      as the markup's: lines flowed into the box, one empty
//                   line between blocks; a hard line break (a backslash or
//                   two spaces at a line's end) ends the line there
//   *emphasis*      in the font slot `emphasis_font`, **strong** in
//   **strong**      `strong_font`, `code` and code blocks in `code_font`,
//   # headings      headings in `heading_font` (each one a paragraph);
//                   without the slot, in the text's own font, with a
//                   warning once
//   lists           each item a paragraph that starts with a bullet (or
//                   its number), nested items and block quotes indented
//   code blocks     one paragraph a line, spaces kept as written
//   --- (a rule)    one more empty line
//
// What a text object cannot show is a warning that names its line, and its
// text is kept: links (their text, without the address), images (their
// description), tables (each row a line of its own, as written) and HTML
// (as written).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "convert/text_writer.h"

namespace convert {

struct MarkdownOptions {
  int font_count = 1;  // font slots of the issue: a slot below needs to exist
  TextStyle start;     // how the text starts
  std::optional<int> emphasis_font, strong_font, heading_font, code_font;
  char32_t bullet = U'\u2022';  // before each item of a list without numbers
};

// Throws ConvertError "FILE:LINE:COLUMN: message" for broken UTF-8 and for
// characters outside Windows-1252 or reserved in text objects. Warnings,
// "FILE:LINE: message", are appended to `warnings`.
std::vector<uint8_t> convert_markdown(const std::string& text, const std::string& file_name,
                                      const MarkdownOptions& options, std::vector<std::string>* warnings);

}  // namespace convert
