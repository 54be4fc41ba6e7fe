/*
 * Converts between Unicode, Windows-1252 bytes and UTF-8 strings. The two single-character lookups
 * share one table for the bytes 0x80 to 0x9F and pass the rest through as Latin-1. The string
 * conversions are built on them: one decodes a UTF-8 character at a time and looks up its byte,
 * the other looks up each byte's character and encodes it. Both handle the unassigned bytes
 * outside the table, so the lookups can still report them as missing.
 */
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
  // U+20AC sits at index 0 and gives 0x80; U+0085 is in no slot and gives nothing.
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

namespace {

bool unassigned(char32_t c) { return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D; }

// Three bytes are enough here: the largest code point in the table is U+2122.
void append_utf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

// `*at` must lie inside the text on entry. A cut-short sequence can leave it beyond the end, so a
// loop must test it with < and not with !=.
std::optional<char32_t> next_utf8_character(const std::string& text, size_t* at) {
  const auto lead = static_cast<uint8_t>(text[*at]);
  const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
  bool valid = length > 0 && *at + static_cast<size_t>(length) <= text.size();
  for (int k = 1; valid && k < length; ++k) {
    const auto next = static_cast<uint8_t>(text[*at + static_cast<size_t>(k)]);
    valid = (next >> 6) == 2;
    code = code << 6 | (next & 0x3F);
  }
  *at += static_cast<size_t>(length > 0 ? length : 1);
  // Overlong forms and surrogates are not UTF-8 either.
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  // The bytes C0 80 decode to 0, below the 0x80 that a two-byte form must reach, and are refused
  // here.
  if (!valid || code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    return std::nullopt;
  return code;
}

bool cp1252_from_utf8(const std::string& utf8, std::string* bytes) {
  bytes->clear();
  for (size_t i = 0; i < utf8.size();) {
    const std::optional<char32_t> c = next_utf8_character(utf8, &i);
    if (!c) return false;
    if (std::optional<uint8_t> byte = cp1252_from_unicode(*c)) {
      bytes->push_back(static_cast<char>(*byte));
    } else if (unassigned(*c)) {
      bytes->push_back(static_cast<char>(*c));
    } else {
      return false;
    }
  }
  return true;
}

std::string utf8_from_cp1252(const std::string& bytes) {
  std::string out;
  for (unsigned char b : bytes) append_utf8(unicode_from_cp1252(b).value_or(b), &out);
  return out;
}

}  // namespace convert
