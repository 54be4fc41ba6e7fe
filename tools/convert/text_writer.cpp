/*
 * Turns a stream of characters, spaces, paragraph ends and style changes into the bytes of one
 * text object. Gaps are not written when they are met: they are only counted, and the next
 * character writes them, then the style changes held back during the gap, then its own byte. Font
 * and ink are stacks whose top is the current value, so switching back pops and writes the value
 * underneath. Until the opening escapes are written, changes only alter the stacks. Finishing
 * closes the last paragraph, checks that changes were switched back and gives the buffer away.
 */
#include "convert/text_writer.h"

#include <cstdio>

#include "convert/cp1252.h"
#include "convert/error.h"

namespace convert {

namespace {

constexpr uint8_t kSeparator = 0x00, kBreak = 0x0D, kEscape = 0xFE;
constexpr uint8_t kFontCode = 0x01, kInkCode = 0x02, kPaperCode = 0x03;

bool closes_sentence(char32_t c) { return c == '.' || c == '!' || c == '?' || c == U'\u2026'; }
bool closing_mark(char32_t c) {
  return c == ')' || c == ']' || c == '"' || c == '\'' || c == U'\u2019' || c == U'\u201D' || c == U'\u00BB';
}
// Digits count as openers as well as capitals. The range 0xC0 to 0xDE holds the accented capitals;
// 0xD7 inside it is the multiplication sign and is left out.
bool opens_sentence(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
         c == U'\u0160' || c == U'\u0152' || c == U'\u017D' || c == U'\u0178' || c == '"' || c == '(' ||
         c == '[' || c == U'\u201C' || c == U'\u2018' || c == U'\u00AB' || c == U'\u00BF' ||
         c == U'\u00A1';
}

std::string code_point(char32_t code) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
  return hex;
}

}  // namespace

TextWriter::TextWriter(std::string file, const TextStyle& start, int font_count)
    : file_(std::move(file)), font_count_(font_count), paper_(start.paper) {
  fonts_.push_back({start.font, {}, true});
  inks_.push_back({start.ink, {}, true});
}

void TextWriter::fail(SourcePosition at, const std::string& message) const {
  throw ConvertError(file_ + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " + message);
}

void TextWriter::emit_escape(uint8_t code, int value) {
  out_.insert(out_.end(), {kEscape, code, static_cast<uint8_t>(value)});
}

void TextWriter::start() {
  if (!leading_) return;
  // Slots set through font() were checked there; this also catches a starting style whose slot the
  // issue lacks.
  if (fonts_.back().value >= font_count_)
    fail(fonts_.back().at, "font slot " + std::to_string(fonts_.back().value) + " does not exist (the issue has " +
                               std::to_string(font_count_) + "); a text starts with a font");
  emit_escape(kFontCode, fonts_.back().value);
  emit_escape(kInkCode, inks_.back().value);
  emit_escape(kPaperCode, paper_);
  leading_ = false;
  // What was set before the first word is the text's start: it may be
  // switched back, but need not be.
  for (Level& level : fonts_) level.at_start = true;
  for (Level& level : inks_) level.at_start = true;
}

void TextWriter::flush_deferred() {
  for (const Change& c : deferred_) apply(c);
  deferred_.clear();
}

void TextWriter::apply(const Change& c) {
  std::vector<Level>& stack = c.kind == Kind::kFont ? fonts_ : inks_;
  const uint8_t code = c.kind == Kind::kFont ? kFontCode : kInkCode;
  const char* name = c.kind == Kind::kFont ? "font" : "ink";
  if (c.back) {
    // The bottom entry is the starting style and must stay, since the code reads back() without
    // checking for an empty stack.
    if (stack.size() < 2) fail(c.at, std::string("{/") + name + "} with no {" + name + "} to switch back from");
    stack.pop_back();
  } else {
    stack.push_back({c.value, c.at, false});
  }
  // Before the start only the stack moves: ink 1 then ink 4 ahead of the first word gives a single
  // ink escape, with 4.
  if (!leading_) emit_escape(code, stack.back().value);
}

void TextWriter::change(const Change& c) {
  if (leading_ || gap_ == Gap::kNone)
    apply(c);
  else
    deferred_.push_back(c);  // placed after the space, before the next word
}

void TextWriter::font(int slot, SourcePosition at) {
  if (slot >= font_count_)
    fail(at, "font slot " + std::to_string(slot) + " does not exist (the issue has " + std::to_string(font_count_) +
                 ")");
  change({Kind::kFont, false, slot, at});
}
void TextWriter::end_font(SourcePosition at) { change({Kind::kFont, true, 0, at}); }
void TextWriter::ink(int colour, SourcePosition at) { change({Kind::kInk, false, colour, at}); }
void TextWriter::end_ink(SourcePosition at) { change({Kind::kInk, true, 0, at}); }

void TextWriter::paper(int colour, SourcePosition at) {
  if (!leading_) fail(at, "{paper} can only come before the first word of a text");
  paper_ = colour;
}

void TextWriter::character(char32_t code, SourcePosition at) {
  if (code == 0xFE) fail(at, "'\u00FE' (U+00FE) cannot be written: its code 0xFE starts an escape in a text object");
  if (code < 0x20 || code == 0x7F) fail(at, "control character " + code_point(code) + " in the text");
  const std::optional<uint8_t> byte = cp1252_from_unicode(code);
  if (!byte) fail(at, "character " + code_point(code) + " is not in the fonts' Windows-1252 code page");
  start();
  if (gap_ == Gap::kWord) {
    // Spaces as written; a single one after a sentence becomes two.
    const int n = spaces_ == 1 && sentence_ended_ && opens_sentence(code) ? 2 : spaces_;
    // With one space, "end. Next" gets two separators and "end. next" one; two or more written
    // spaces are kept as they are.
    out_.insert(out_.end(), static_cast<size_t>(n), kSeparator);
  } else if (gap_ == Gap::kParagraph) {
    // The paragraph's own 0x0D is already out, so one empty line adds 00 00 0D to make 0D 00 00
    // 0D.
    for (int i = 0; i < empty_lines_; ++i) out_.insert(out_.end(), {kSeparator, kSeparator, kBreak});
    out_.insert(out_.end(), static_cast<size_t>(indent_), kSeparator);
    empty_lines_ = indent_ = 0;
  }
  gap_ = Gap::kNone;
  flush_deferred();
  out_.push_back(*byte);
  word_.push_back(code);
  in_paragraph_ = written_ = true;
}

void TextWriter::end_word() {
  // Inside a gap this does nothing, so a line ending in a space still counts one separator, not
  // two.
  if (gap_ != Gap::kNone) return;
  size_t n = word_.size();
  while (n > 0 && closing_mark(word_[n - 1])) --n;
  // A word made only of closing marks leaves n at 0 and ends no sentence.
  sentence_ended_ = n > 0 && closes_sentence(word_[n - 1]);
  word_.clear();
  gap_ = Gap::kWord;
  spaces_ = 1;
}

void TextWriter::space(int width) {
  if (gap_ == Gap::kNone) {
    end_word();
    spaces_ = width;
  } else if (gap_ == Gap::kWord) {
    spaces_ += width;
  } else {
    indent_ += width;
  }
}

void TextWriter::plain_space() {
  space(1);
  // Must follow space(), which may end the word and set the flag again.
  sentence_ended_ = false;
}

void TextWriter::line_end() { end_word(); }

void TextWriter::end_paragraph() {
  if (!in_paragraph_) return;
  // Changes held in a trailing space go before the break; the space itself is dropped.
  flush_deferred();
  out_.push_back(kBreak);
  in_paragraph_ = false;
  // end_word() is bypassed here, so the letters must be cleared or they would join the next
  // paragraph's first word.
  word_.clear();
  gap_ = Gap::kParagraph;
}

void TextWriter::empty_line() {
  end_paragraph();
  if (written_) ++empty_lines_;
}

std::vector<uint8_t> TextWriter::finish() {
  // Even a text without characters gets its three opening escapes.
  start();
  end_paragraph();
  // Changes made after the last paragraph end are still held; a closing {/font} there must be
  // applied before the checks below.
  flush_deferred();
  if (!fonts_.back().at_start) fail(fonts_.back().at, "{font} is never switched back with {/font}");
  if (!inks_.back().at_start) fail(inks_.back().at, "{ink} is never switched back with {/ink}");
  return std::move(out_);
}

}  // namespace convert
