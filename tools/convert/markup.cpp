/*
 * Turns marked-up UTF-8 text into the escape-coded bytes of a text object. convert_markup decodes
 * characters, notes where they stood and hands whole lines to a MarkupWriter, which sorts them
 * into spaces, literal characters and commands. The writer works lazily: a space, an empty line,
 * an indent or a command standing in a gap is only remembered, and the next printable character
 * writes what is pending ahead of itself. The gap state ties these steps together, so a change to
 * one usually touches the others. finish() must come last; it closes the final paragraph, checks
 * that styles were switched back and moves the output out.
 */
#include "convert/markup.h"

#include <array>
#include <cstdio>

#include "convert/cp1252.h"
#include "convert/error.h"

namespace convert {

namespace {

constexpr uint8_t kSeparator = 0x00, kBreak = 0x0D, kEscape = 0xFE;
constexpr uint8_t kFontCode = 0x01, kInkCode = 0x02, kPaperCode = 0x03;

// The index is the colour number that colour_by_name returns, so the order matters.
constexpr std::array<const char*, 16> kColourNames = {
    "black",    "blue",      "green",      "cyan",      "red",      "magenta",
    "brown",    "lightgrey", "darkgrey",   "lightblue", "lightgreen", "lightcyan",
    "lightred", "lightmagenta", "yellow",  "white",
};

// Both count from 1, and a column is one decoded character rather than one byte, so a tab or an
// accented letter advances it by one.
struct Position {
  int line = 1, column = 1;
};

// A decoded character with where it stood.
struct Char {
  char32_t code;
  Position at;
};

// For kFont the value is a slot, for the others a colour number. It stays 0 and unread when back
// is set.
struct Command {
  enum Kind { kFont, kInk, kPaper } kind;
  bool back = false;  // {/font}, {/ink}
  int value = 0;
  Position at;
};

class MarkupWriter {
 public:
  // The bottom levels count as set at the start, so finish() accepts a text that has no commands.
  // The writer keeps references to both arguments, which must outlive it.
  MarkupWriter(const std::string& file, const MarkupOptions& options) : file_(file), options_(options) {
    fonts_.push_back({options.start.font, {}, true});
    inks_.push_back({options.start.ink, {}, true});
    paper_ = options.start.paper;
  }

  [[noreturn]] void fail(Position at, const std::string& message) const {
    throw ConvertError(file_ + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " +
                       message);
  }

  void line(const std::vector<Char>& chars);
  std::vector<uint8_t> finish();

 private:
  // kNone holds right after a character, kWord while separators are pending, and kParagraph before
  // the first word or after a paragraph's end, where spaces count as indentation.
  enum class Gap { kNone, kWord, kParagraph };

  void command(const Command& c);
  void apply(const Command& c);
  void character(const Char& c);
  void end_word();
  void end_paragraph();
  void emit_leading();
  void emit_escape(uint8_t code, int value) { out_.insert(out_.end(), {kEscape, code, static_cast<uint8_t>(value)}); }
  void flush_deferred();

  const std::string& file_;
  const MarkupOptions& options_;
  std::vector<uint8_t> out_;
  struct Level {
    int value;
    Position at;
    bool at_start = false;
  };
  std::vector<Level> fonts_, inks_;  // bottom entry: the starting style
  int paper_;
  bool leading_ = true;        // no word yet: commands set the starting style
  bool in_paragraph_ = false;  // words written since the last paragraph end
  bool written_ = false;       // any word at all
  Gap gap_ = Gap::kParagraph;
  // Counted here and written by the next character, so empty lines after the last word add no
  // bytes.
  int empty_lines_ = 0;
  int indent_ = 0;
  int spaces_ = 0;  // separators of the current gap between words
  bool sentence_ended_ = false;
  // Kept only so that end_word can look at how the word ended; the bytes are already in out_.
  std::vector<char32_t> word_;
  std::vector<Command> deferred_;
};

bool closes_sentence(char32_t c) { return c == '.' || c == '!' || c == '?' || c == U'\u2026'; }
bool closing_mark(char32_t c) {
  return c == ')' || c == ']' || c == '"' || c == '\'' || c == U'\u2019' || c == U'\u201D' || c == U'\u00BB';
}
// Capitals, digits and opening marks. 0xC0 to 0xDE are the Latin-1 capitals, except the
// multiplication sign at 0xD7; the four capitals listed singly lie outside that range. A
// lower-case letter does not count, so an abbreviation in mid-sentence keeps its single space.
bool opens_sentence(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
         c == U'\u0160' || c == U'\u0152' || c == U'\u017D' || c == U'\u0178' || c == '"' || c == '(' ||
         c == '[' || c == U'\u201C' || c == U'\u2018' || c == U'\u00AB' || c == U'\u00BF' ||
         c == U'\u00A1';
}

void MarkupWriter::emit_leading() {
  // command() has checked slots that came from the markup, but the starting font from the options
  // reaches its first check here.
  if (fonts_.back().value >= options_.font_count)
    fail(fonts_.back().at, "font slot " + std::to_string(fonts_.back().value) + " does not exist (the issue has " +
                               std::to_string(options_.font_count) + "); a text starts with a font");
  emit_escape(kFontCode, fonts_.back().value);
  emit_escape(kInkCode, inks_.back().value);
  emit_escape(kPaperCode, paper_);
  leading_ = false;
  // What was set before the first word is the text's start: it may be
  // switched back, but need not be.
  for (Level& level : fonts_) level.at_start = true;
  for (Level& level : inks_) level.at_start = true;
}

void MarkupWriter::flush_deferred() {
  for (const Command& c : deferred_) apply(c);
  deferred_.clear();
}

// Before the first word this changes only the stack, and emit_leading later writes the top level
// alone. Afterwards a switch back writes the value it uncovers: in {ink 4}a{ink 2}b{/ink} the last
// command emits ink 4 again. Paper does not get here, since command() deals with it.
void MarkupWriter::apply(const Command& c) {
  std::vector<Level>& stack = c.kind == Command::kFont ? fonts_ : inks_;
  uint8_t code = c.kind == Command::kFont ? kFontCode : kInkCode;
  const char* name = c.kind == Command::kFont ? "font" : "ink";
  if (c.back) {
    // The bottom entry is the starting style and must stay, because back() is read without a check
    // for an empty stack.
    if (stack.size() < 2) fail(c.at, std::string("{/") + name + "} with no {" + name + "} to switch back from");
    stack.pop_back();
  } else {
    stack.push_back({c.value, c.at, false});
  }
  if (!leading_) emit_escape(code, stack.back().value);
}

void MarkupWriter::command(const Command& c) {
  if (c.kind == Command::kPaper) {
    if (!leading_) fail(c.at, "{paper} can only come before the first word of a text");
    paper_ = c.value;
    return;
  }
  // Checked before the command can be deferred, so a bad slot is reported even if no word follows.
  if (c.kind == Command::kFont && !c.back && c.value >= options_.font_count)
    fail(c.at, "font slot " + std::to_string(c.value) + " does not exist (the issue has " +
                   std::to_string(options_.font_count) + ")");
  // Directly after a character the command takes effect at once, so a {/font} that touches its
  // word lands before the space.
  if (leading_ || gap_ == Gap::kNone)
    apply(c);
  else
    deferred_.push_back(c);  // placed after the space, before the next word
}

void MarkupWriter::character(const Char& c) {
  // Needs its own test because Windows-1252 does have this character, so the lookup below would
  // accept it.
  if (c.code == 0xFE)
    fail(c.at, "'\u00FE' (U+00FE) cannot be written: its code 0xFE starts an escape in a text object");
  // Codes 0x00 and 0x0D would read as a separator and a paragraph break in the output. Tabs do not
  // get this far; line() counts them as spaces.
  if (c.code < 0x20 || c.code == 0x7F) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c.code));
    fail(c.at, std::string("control character ") + hex + " in the text");
  }
  std::optional<uint8_t> byte = cp1252_from_unicode(c.code);
  if (!byte) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c.code));
    fail(c.at, std::string("character ") + hex + " is not in the fonts' Windows-1252 code page");
  }
  // Comes before the gap is written, so the three style escapes precede even the first paragraph's
  // indentation.
  if (leading_) emit_leading();
  if (gap_ == Gap::kWord) {
    // Spaces as written; a single one after a sentence becomes two.
    int n = spaces_ == 1 && sentence_ended_ && opens_sentence(c.code) ? 2 : spaces_;
    out_.insert(out_.end(), static_cast<size_t>(n), kSeparator);
  } else if (gap_ == Gap::kParagraph) {
    // The previous paragraph has already written its 0x0D, so one empty line adds 0x00 0x00 0x0D
    // and completes the four-byte form.
    for (int i = 0; i < empty_lines_; ++i) out_.insert(out_.end(), {kSeparator, kSeparator, kBreak});
    out_.insert(out_.end(), static_cast<size_t>(indent_), kSeparator);
    empty_lines_ = indent_ = 0;
  }
  gap_ = Gap::kNone;
  flush_deferred();
  out_.push_back(*byte);
  word_.push_back(c.code);
  in_paragraph_ = written_ = true;
}

void MarkupWriter::end_word() {
  // With a gap already open there is no word to judge, and going on would reset the spaces counted
  // so far and the sentence flag.
  if (gap_ != Gap::kNone) return;
  // Closing marks are skipped to find the stop behind them: in (Stop!) the bracket is passed over
  // and the exclamation mark ends the sentence.
  size_t n = word_.size();
  while (n > 0 && closing_mark(word_[n - 1])) --n;
  sentence_ended_ = n > 0 && closes_sentence(word_[n - 1]);
  word_.clear();
  gap_ = Gap::kWord;
  spaces_ = 1;
}

void MarkupWriter::end_paragraph() {
  if (!in_paragraph_) return;
  // Commands deferred since the last word belong to this paragraph, so a {/font} after a space or
  // on the next line still goes ahead of the break.
  flush_deferred();
  out_.push_back(kBreak);
  in_paragraph_ = false;
  word_.clear();
  gap_ = Gap::kParagraph;
}

void MarkupWriter::line(const std::vector<Char>& chars) {
  size_t end = chars.size();
  while (end > 0 && (chars[end - 1].code == ' ' || chars[end - 1].code == '\t')) --end;
  if (end == 0) {
    // An empty line: ends the paragraph and shows as an empty line, unless
    // nothing has been written yet.
    end_paragraph();
    if (written_) ++empty_lines_;
    return;
  }
  // Trailing blanks are gone by now, so a backslash followed by spaces still breaks the line. A
  // doubled backslash is a literal one and does not.
  bool line_break = chars[end - 1].code == '\\' && !(end >= 2 && chars[end - 2].code == '\\');
  if (line_break) --end;
  // Spaces at the start of a paragraph indent it; at the start of a line
  // that goes on a paragraph they are the source's own indentation.
  size_t i = 0;
  if (gap_ != Gap::kParagraph)
    while (i < end && (chars[i].code == ' ' || chars[i].code == '\t')) ++i;
  while (i < end) {
    const Char& c = chars[i];
    if (c.code == ' ' || c.code == '\t') {
      const int width = c.code == '\t' ? 4 : 1;
      if (gap_ == Gap::kNone) {
        end_word();
        // Replaces the 1 that end_word assumes for a line end, so a tab opening the gap counts 4.
        spaces_ = width;
      } else if (gap_ == Gap::kWord) {
        spaces_ += width;
      } else {
        indent_ += width;
      }
      ++i;
      continue;
    }
    if (c.code == '\\' && i + 1 < end && chars[i + 1].code == '\\') {
      character({'\\', c.at});
      i += 2;
      continue;
    }
    if ((c.code == '{' || c.code == '}') && i + 1 < end && chars[i + 1].code == c.code) {
      character(c);
      i += 2;
      continue;
    }
    // A single closing brace or backslash also passes here and is written as itself.
    if (c.code != '{') {
      character(c);
      ++i;
      continue;
    }
    // A command: {name value} or {/name}.
    size_t close = i + 1;
    while (close < end && chars[close].code != '}') ++close;
    if (close >= end) fail(c.at, "'{' without '}' (write {{ for a brace)");
    std::string body;
    for (size_t k = i + 1; k < close; ++k) {
      // Limits the body to ASCII, which makes the cast to char lossless, and reports the offending
      // character's own position.
      if (chars[k].code > 0x7E) fail(chars[k].at, "unknown command");
      body += static_cast<char>(chars[k].code);
    }
    Command command_read{Command::kFont, false, 0, c.at};
    std::string name = body, value;
    if (size_t space = body.find(' '); space != std::string::npos) {
      name = body.substr(0, space);
      size_t start = body.find_first_not_of(' ', space);
      value = start == std::string::npos ? "" : body.substr(start);
      while (!value.empty() && value.back() == ' ') value.pop_back();
    }
    if (!name.empty() && name[0] == '/') {
      command_read.back = true;
      name = name.substr(1);
      if (!value.empty()) fail(c.at, "{/" + name + "} takes no value");
    }
    if (name == "font") {
      command_read.kind = Command::kFont;
      if (!command_read.back) {
        // At most three digits keep std::stoi from throwing; command() checks the slot against the
        // font count.
        if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos || value.size() > 3)
          fail(c.at, "{font N} needs a font slot number");
        command_read.value = std::stoi(value);
      }
    } else if (name == "ink" || name == "paper") {
      command_read.kind = name == "ink" ? Command::kInk : Command::kPaper;
      if (command_read.back && name == "paper") fail(c.at, "{/paper} does not exist: paper is set once");
      if (!command_read.back) {
        // Only paper may be 16 or none. For ink, colour_by_name refuses anything above 15.
        std::optional<int> colour =
            name == "paper" && (value == "none" || value == "16") ? std::optional<int>(kNoPaper) : colour_by_name(value);
        if (!colour) fail(c.at, "{" + name + " " + value + "}: not a colour (0..15 or a name)");
        command_read.value = *colour;
      }
    } else {
      fail(c.at, "unknown command {" + body + "} (write {{ for a brace)");
    }
    command(command_read);
    i = close + 1;
  }
  if (line_break) {
    end_word();
    end_paragraph();
  } else {
    end_word();  // the line end is a space between words
  }
}

std::vector<uint8_t> MarkupWriter::finish() {
  // A text without a single character still gets its three style escapes.
  if (leading_) emit_leading();
  end_paragraph();
  // end_paragraph returns early when no paragraph is open, so a {/ink} alone after an empty line
  // is still waiting. It has to be applied before the checks below look at the stacks.
  flush_deferred();
  if (!fonts_.back().at_start) fail(fonts_.back().at, "{font} is never switched back with {/font}");
  if (!inks_.back().at_start) fail(inks_.back().at, "{ink} is never switched back with {/ink}");
  return std::move(out_);
}

}  // namespace

std::optional<int> colour_by_name(const std::string& name) {
  // Two digits at most, so std::stoi cannot overflow; 16 to 99 are refused, and longer numbers
  // fail the name search.
  if (!name.empty() && name.size() <= 2 && name.find_first_not_of("0123456789") == std::string::npos) {
    int v = std::stoi(name);
    if (v < 16) return v;
    return std::nullopt;
  }
  std::string n;
  for (char ch : name) n += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
  // Accepts the other spelling, so LightGray becomes lightgrey and gives 7.
  if (n.find("gray") != std::string::npos) n.replace(n.find("gray"), 4, "grey");
  for (size_t i = 0; i < kColourNames.size(); ++i)
    if (n == kColourNames[i]) return static_cast<int>(i);
  return std::nullopt;
}

std::vector<uint8_t> convert_markup(const std::string& text, const std::string& file_name,
                                    const MarkupOptions& options) {
  MarkupWriter writer(file_name, options);
  std::vector<Char> line;
  Position at;
  size_t i = 0;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;  // a byte-order mark
  while (i < text.size()) {
    const std::optional<char32_t> decoded = next_utf8_character(text, &i);
    if (!decoded) writer.fail(at, "not UTF-8");
    const char32_t code = *decoded;
    // The CR of a CR LF pair is dropped and the LF ends the line; a CR by itself ends a line too.
    if (code == '\r' && i < text.size() && text[i] == '\n') continue;
    if (code == '\n' || code == '\r') {
      writer.line(line);
      line.clear();
      ++at.line, at.column = 1;
      continue;
    }
    line.push_back({code, at});
    ++at.column;
  }
  // A last line without a line end still counts, while a text that ends in one gets no extra empty
  // line.
  if (!line.empty()) writer.line(line);
  return writer.finish();
}

}  // namespace convert
