// The Windows-1252 code page the fonts are laid out for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace convert {

// The byte for a Unicode code point, if the code page has it.
std::optional<uint8_t> cp1252_from_unicode(char32_t code_point);

// The code point of a byte; nothing for the five unassigned bytes
// 0x81, 0x8D, 0x8F, 0x90 and 0x9D.
std::optional<char32_t> unicode_from_cp1252(uint8_t byte);

// Decodes the UTF-8 character at text[*at] and moves *at past it. Nothing
// for broken UTF-8 (bad or cut-short sequences, overlong forms, surrogates,
// beyond U+10FFFF); *at then still moves on.
std::optional<char32_t> next_utf8_character(const std::string& text, size_t* at);

// Stored strings (labels, option strings) as the fonts show them,
// and back. Every byte has a character: the five unassigned bytes stand for
// the C1 controls of the same number (U+0081 ...), so any stored string
// survives a round trip. Decoding fails on broken UTF-8 or a character the
// code page lacks.
bool cp1252_from_utf8(const std::string& utf8, std::string* bytes);
std::string utf8_from_cp1252(const std::string& bytes);

}  // namespace convert
