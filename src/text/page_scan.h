// What the paginator and the text reader's pages share: the page geometry,
// and reading a text with its escapes skipped. Both show a whole text in the
// font of its leading font escape and ignore colours, so escapes inside the
// text have no effect on them.
#pragma once

#include <cstdint>

#include "text/text_object.h"
#include "text/text_state.h"

constexpr int kPageLineWidth = 620;
// The reader's page area: a line is shown whole when its top plus the pitch
// is at most this.
constexpr int kPageHeight = 450;

// What an unknown leading escape (FE c) costs besides its code byte.
enum class UnknownLeadingEscape {
  kCodeOnly,          // the paginator
  kCodeAndArgument,   // the text reader
};

// Takes the escapes at the start of a text or page and returns the byte
// after them (kTextEnd when the text ends among them). A font escape for a
// slot of the issue selects that font and records it in text_font; every
// font escape then takes the current font's pixel height as *pitch and as
// text_pitch. Ink and paper escapes are read without effect. Of FE FE the
// second FE is returned: it is the text's first character.
int take_leading_escapes(TextSource& source, UnknownLeadingEscape unknown, int16_t* pitch);

// The next byte of the text with escapes skipped: an escape byte goes with
// its code byte and one argument byte, except that of FE FE the second FE is
// returned as a character.
inline int next_text_byte(TextSource& source) {
  int byte = source.next();
  while (byte == kEscapeByte) {
    const int code = source.next();
    if (code == kEscapeByte || code == kTextEnd) return code;
    source.next();
    byte = source.next();
  }
  return byte;
}
