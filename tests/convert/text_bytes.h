// Text objects written as text, for tests to compare: letters as they are,
// 0x00 as '_', 0x0D as '|', escapes as <f n>, <i n>, <p n>, other bytes as
// \xNN.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline std::string show_text_object(const std::vector<uint8_t>& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t b = bytes[i];
    if (b == 0xFE && i + 2 < bytes.size() && bytes[i + 1] >= 1 && bytes[i + 1] <= 3) {
      out += std::string("<") + "fip"[bytes[i + 1] - 1] + " " + std::to_string(bytes[i + 2]) + ">";
      i += 2;
    } else if (b == 0x00) {
      out += '_';
    } else if (b == 0x0D) {
      out += '|';
    } else if (b >= 0x20 && b < 0x7F) {
      out += static_cast<char>(b);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
  return out;
}
