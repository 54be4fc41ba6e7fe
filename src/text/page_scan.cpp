/*
 * Consumes the escapes ahead of a text's first character and applies only the font ones, through
 * text_state and the caller's pitch.
 */
#include "text/page_scan.h"

#include "platform/fonts.h"

int take_leading_escapes(TextSource& source, UnknownLeadingEscape unknown, int16_t* pitch) {
  int byte = source.next();
  while (byte == kEscapeByte) {
    const int code = source.next();
    // For FE FE 'A' this returns FE and leaves 'A' as the next byte to read.
    if (code == kEscapeByte || code == kTextEnd) return code;
    if (code == kFontEscape || code == kInkEscape || code == kPaperEscape) {
      const int argument = source.next();
      if (argument == kTextEnd) return kTextEnd;
      if (code == kFontEscape) {
        if (valid_font_slot(argument)) {
          select_font_slot(argument);
          text_state.text_font = static_cast<int16_t>(argument);
        }
        FontInfo info;
        get_font_info(&info);
        *pitch = text_state.text_pitch = info.pixel_height;
      }
    } else if (unknown == UnknownLeadingEscape::kCodeAndArgument) {
      // Under kCodeOnly this byte stays unread, so the read below takes it as the first character
      // or as another escape.
      if (source.next() == kTextEnd) return kTextEnd;
    }
    byte = source.next();
  }
  return byte;
}
