// Writes a text object in the shape the reader's texts have always had,
// from what a source format reads: characters of words, the spaces between
// them, paragraph ends, empty lines, and font and ink changes. The marked-up
// texts (markup.h) and the Markdown texts (markdown.h) both write through
// it, so the two give the same bytes for the same text.
//
//   - font, ink and paper escapes first;
//   - words parted by one 0x00, two after the end of a sentence (a single
//     space after a word ending in . ! ? or an ellipsis, and closing quotes
//     or brackets, before a word that starts a sentence);
//   - 0x0D at the end of a paragraph, 0x0D 0x00 0x00 0x0D for an empty line;
//   - font and ink escapes inside the text, each switched back; a change
//     made in a space is written after it, just before the next word.
//
// Changes made before the first character set how the text starts, unless
// the writer was started (start()) before them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace convert {

constexpr int kNoPaper = 16;

struct TextStyle {
  int font = 0;
  int ink = 0;
  int paper = kNoPaper;
};

// Where a character stood in its source file, for messages.
struct SourcePosition {
  int line = 1, column = 1;
};

class TextWriter {
 public:
  // `file` names the source in messages; `font_count` is the number of the
  // issue's font slots (a font change needs a slot below it).
  TextWriter(std::string file, const TextStyle& start, int font_count);

  // Throws ConvertError "FILE:LINE:COLUMN: message".
  [[noreturn]] void fail(SourcePosition at, const std::string& message) const;

  // A character of a word: refused when the fonts' Windows-1252 code page
  // lacks it, when it is a control character, or when it is the escape
  // byte's thorn.
  void character(char32_t code, SourcePosition at);
  // Spaces (a tab counts four): between words they are kept as written; at
  // the start of a paragraph they indent it.
  void space(int width);
  // One space after which a word never starts a sentence (after a list
  // item's number, "1.").
  void plain_space();
  // The end of a source line inside a paragraph: a space between words.
  void line_end();
  // Ends the paragraph (nothing when none is open).
  void end_paragraph();
  // Ends the paragraph and shows an empty line, unless nothing has been
  // written yet.
  void empty_line();
  // True while no character of the current paragraph has been written.
  bool at_paragraph_start() const { return gap_ == Gap::kParagraph; }

  // Font and ink changes; end_* switches back to what was before.
  void font(int slot, SourcePosition at);
  void end_font(SourcePosition at);
  void ink(int colour, SourcePosition at);
  void end_ink(SourcePosition at);
  // The box's background; only before the first character.
  void paper(int colour, SourcePosition at);

  // Writes the starting escapes now: changes from here on are changes
  // inside the text.
  void start();
  // Every change must have been switched back, unless made before start.
  std::vector<uint8_t> finish();

 private:
  enum class Gap { kNone, kWord, kParagraph };
  enum class Kind { kFont, kInk };
  struct Change {
    Kind kind;
    bool back;
    int value;
    SourcePosition at;
  };
  struct Level {
    int value;
    SourcePosition at;
    bool at_start = false;
  };

  void change(const Change& c);
  void apply(const Change& c);
  void end_word();
  void emit_escape(uint8_t code, int value);
  void flush_deferred();

  std::string file_;
  int font_count_;
  std::vector<uint8_t> out_;
  std::vector<Level> fonts_, inks_;  // bottom entry: the starting style
  int paper_;
  bool leading_ = true;        // no word yet: changes set the starting style
  bool in_paragraph_ = false;  // characters written since the last paragraph end
  bool written_ = false;       // any character at all
  Gap gap_ = Gap::kParagraph;
  int empty_lines_ = 0;
  int indent_ = 0;
  int spaces_ = 0;  // separators of the current gap between words
  bool sentence_ended_ = false;
  std::vector<char32_t> word_;
  std::vector<Change> deferred_;
};

}  // namespace convert
