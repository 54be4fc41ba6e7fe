/*
 * Decodes marked-up UTF-8 one character at a time, gathers a source line with each character's
 * position, and scans that line for escapes, braces and plain text. What it finds goes straight to
 * one TextWriter, which carries the paragraph, font and ink state from line to line; the scanner
 * itself keeps nothing between lines. Errors go through the writer's fail, and the code after
 * those calls relies on it not returning. The writer's finish comes last, once the final line has
 * been handed over.
 */
#include "convert/markup.h"

#include <array>

#include "convert/cp1252.h"
#include "convert/error.h"
#include "convert/text_writer.h"

namespace convert {

namespace {

// The index is the colour number that colour_by_name returns, so the order matters. Entries stay
// lower-case and spelled "grey", because the lookup folds its input to that form.
constexpr std::array<const char*, 16> kColourNames = {
    "black",    "blue",      "green",      "cyan",      "red",      "magenta",
    "brown",    "lightgrey", "darkgrey",   "lightblue", "lightgreen", "lightcyan",
    "lightred", "lightmagenta", "yellow",  "white",
};

// A decoded character with where it stood.
struct Char {
  char32_t code;
  SourcePosition at;
};

bool is_space(char32_t c) { return c == ' ' || c == '\t'; }

// {name value} or {/name}, between chars[open] and chars[close].
void command(TextWriter& writer, const std::vector<Char>& chars, size_t open, size_t close) {
  const SourcePosition at = chars[open].at;
  std::string body;
  for (size_t k = open + 1; k < close; ++k) {
    // Keeps the narrowing to char below lossless, and points at the offending character rather
    // than at the brace.
    if (chars[k].code > 0x7E) writer.fail(chars[k].at, "unknown command");
    body += static_cast<char>(chars[k].code);
  }
  std::string name = body, value;
  if (size_t space = body.find(' '); space != std::string::npos) {
    name = body.substr(0, space);
    // Extra spaces around the value are dropped: "{font  2 }" gives the name "font" and the value
    // "2".
    size_t start = body.find_first_not_of(' ', space);
    value = start == std::string::npos ? "" : body.substr(start);
    while (!value.empty() && value.back() == ' ') value.pop_back();
  }
  const bool back = !name.empty() && name[0] == '/';
  if (back) {
    name = name.substr(1);
    if (!value.empty()) writer.fail(at, "{/" + name + "} takes no value");
  }
  if (name == "font") {
    if (back) return writer.end_font(at);
    // Digits only and at most three of them, so std::stoi can neither throw nor overflow.
    if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos || value.size() > 3)
      writer.fail(at, "{font N} needs a font slot number");
    return writer.font(std::stoi(value), at);
  }
  if (name == "ink" || name == "paper") {
    if (back && name == "paper") writer.fail(at, "{/paper} does not exist: paper is set once");
    if (back) return writer.end_ink(at);
    // 16 means no background for paper only; for ink it reaches colour_by_name, which refuses it.
    std::optional<int> colour =
        name == "paper" && (value == "none" || value == "16") ? std::optional<int>(kNoPaper) : colour_by_name(value);
    if (!colour) writer.fail(at, "{" + name + " " + value + "}: not a colour (0..15 or a name)");
    return name == "ink" ? writer.ink(*colour, at) : writer.paper(*colour, at);
  }
  writer.fail(at, "unknown command {" + body + "} (write {{ for a brace)");
}

// One line of the source, without its line end.
void line(TextWriter& writer, const std::vector<Char>& chars) {
  // Trailing blanks go first, so a backslash followed by spaces still ends the paragraph.
  size_t end = chars.size();
  while (end > 0 && is_space(chars[end - 1].code)) --end;
  if (end == 0) return writer.empty_line();
  // A line ending in "\" breaks here, while one ending in "\\" prints a single backslash and flows
  // on.
  const bool line_break = chars[end - 1].code == '\\' && !(end >= 2 && chars[end - 2].code == '\\');
  if (line_break) --end;
  // Spaces at the start of a paragraph indent it; at the start of a line
  // that goes on a paragraph they are the source's own indentation.
  size_t i = 0;
  if (!writer.at_paragraph_start())
    while (i < end && is_space(chars[i].code)) ++i;
  while (i < end) {
    const Char& c = chars[i];
    if (is_space(c.code)) {
      writer.space(c.code == '\t' ? 4 : 1);
      ++i;
    } else if (c.code == '\\' && i + 1 < end && chars[i + 1].code == '\\') {
      writer.character('\\', c.at);
      i += 2;
    } else if ((c.code == '{' || c.code == '}') && i + 1 < end && chars[i + 1].code == c.code) {
      writer.character(c.code, c.at);
      i += 2;
    } else if (c.code != '{') {
      // A lone "}" or a single backslash inside the line also lands here and is written as itself.
      writer.character(c.code, c.at);
      ++i;
    } else {
      // Only this line is searched, so a command cannot run over a line end.
      size_t close = i + 1;
      while (close < end && chars[close].code != '}') ++close;
      if (close >= end) writer.fail(c.at, "'{' without '}' (write {{ for a brace)");
      command(writer, chars, i, close);
      i = close + 1;
    }
  }
  writer.line_end();
  if (line_break) writer.end_paragraph();
}

}  // namespace

std::optional<int> colour_by_name(const std::string& name) {
  // Two digits at most: "07" is 7, "16" is refused, and "100" falls through to the names and
  // matches none.
  if (!name.empty() && name.size() <= 2 && name.find_first_not_of("0123456789") == std::string::npos) {
    int v = std::stoi(name);
    if (v < 16) return v;
    return std::nullopt;
  }
  std::string n;
  for (char ch : name) n += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
  // "LightGray" becomes "lightgrey" and so gives 7.
  if (n.find("gray") != std::string::npos) n.replace(n.find("gray"), 4, "grey");
  for (size_t i = 0; i < kColourNames.size(); ++i)
    if (n == kColourNames[i]) return static_cast<int>(i);
  return std::nullopt;
}

std::vector<uint8_t> convert_markup(const std::string& text, const std::string& file_name,
                                    const MarkupOptions& options) {
  TextWriter writer(file_name, options.start, options.font_count);
  std::vector<Char> chars;
  SourcePosition at;
  size_t i = 0;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;  // a byte-order mark
  while (i < text.size()) {
    const std::optional<char32_t> decoded = next_utf8_character(text, &i);
    if (!decoded) writer.fail(at, "not UTF-8");
    const char32_t code = *decoded;
    // Skips the CR of a CR LF pair; otherwise every such line would be followed by a false empty
    // one. A CR alone still ends a line.
    if (code == '\r' && i < text.size() && text[i] == '\n') continue;
    if (code == '\n' || code == '\r') {
      line(writer, chars);
      chars.clear();
      ++at.line, at.column = 1;
      continue;
    }
    chars.push_back({code, at});
    // Columns count decoded characters, not bytes.
    ++at.column;
  }
  // The last line may lack a line end; when it has one, nothing is left here and no extra empty
  // line is written.
  if (!chars.empty()) line(writer, chars);
  return writer.finish();
}

}  // namespace convert
