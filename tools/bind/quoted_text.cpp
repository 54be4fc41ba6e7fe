/*
 * Quotes a stored text for output, turning bytes outside printable ASCII into Unicode escapes.
 */
#include "quoted_text.h"

#include <cstdio>

#include "convert/cp1252.h"

std::string quoted_text(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x",
                    static_cast<unsigned>(convert::unicode_from_cp1252(c).value_or(c)));
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}
