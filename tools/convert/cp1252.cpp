#include "convert/cp1252.h"

#include <array>

namespace convert {

namespace {

// 0x80..0x9F; 0 marks the unassigned bytes. 0xA0..0xFF equal Latin-1.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

std::optional<uint8_t> cp1252_from_unicode(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<uint8_t>(c);
  for (size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] != 0 && kHigh[i] == c) return static_cast<uint8_t>(0x80 + i);
  return std::nullopt;
}

std::optional<char32_t> unicode_from_cp1252(uint8_t byte) {
  if (byte < 0x80 || byte >= 0xA0) return byte;
  char32_t c = kHigh[byte - 0x80];
  if (c == 0) return std::nullopt;
  return c;
}

}  // namespace convert
