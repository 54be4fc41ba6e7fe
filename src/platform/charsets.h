// The characters a font's byte codes stand for, by the character set its
// header names: the Windows ANSI set (1252) for the fonts issues bind, the
// PC's own (437) for OEM fonts. What hosts show as the screen's text.
#pragma once

#include <cstdint>

// dfCharSet values.
constexpr uint8_t kCharsetAnsi = 0;
constexpr uint8_t kCharsetOem = 255;

// The Unicode character of `code` in a font of `charset`; U+FFFD for codes
// the set leaves undefined or keeps for control. Every set but OEM is read
// as ANSI.
char32_t unicode_of(uint8_t charset, uint8_t code);
