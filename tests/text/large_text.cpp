/*
 * Produces the same text for the same size and slot, using its own fixed-seed generator.
 */
#include "text/large_text.h"

#include <cstdint>

std::string large_text(size_t size, int font_slot) {
  std::string text = {'\xFE', '\x01', static_cast<char>(font_slot), '\xFE', '\x02', '\x00',
                      '\xFE', '\x03', '\x0F'};
  uint32_t state = 12345;
  const auto next = [&state](uint32_t n) {
    state = state * 1103515245u + 12345u;
    // The low bits of such a generator repeat quickly, so the upper ones are used.
    return (state >> 16) % n;
  };
  while (text.size() < size) {
    const uint32_t length = 1 + next(11);
    const bool coloured = next(40) == 0;
    if (coloured) text += "\xFE\x02\x04";
    for (uint32_t i = 0; i < length; ++i) text += static_cast<char>('a' + next(26));
    if (coloured) text += "\xFE\x02";
    if (coloured) text += '\0';
    const uint32_t end = next(100);
    // Of 100 draws, 0 to 5 end a sentence, 6 and 7 a paragraph, 8 adds an empty line.
    if (end < 6) {
      text += ".";
      text += '\0';
      text += '\0';
    } else if (end < 8) {
      text += ".\r";
    } else if (end < 9) {
      text += ".\r";
      text += '\0';
      text += '\0';
      text += '\r';
    } else {
      text += '\0';
    }
  }
  // The last round may overshoot, so the cut can fall inside a word or an escape.
  text.resize(size);
  return text;
}
