// Fonts made for the text tests, written once per test program with the
// .FON writer:
//
//   "Tall"   14 high, ascent 11. Space 8 wide and blank; "#" 100 wide and
//            solid; every other glyph 8 wide with one column of ink over the
//            whole height, at x = 1 + code % 6.
//   "WideW"  10 high, ascent 8; "W" 621 wide, the rest 8.
//   "WideM"  10 high, ascent 8; "M" 621 wide, the rest 8 (and "W" 8).
#pragma once

#include <string>

enum class TestFont { kTall, kWideW, kWideM };

// Path of the font's .FON file.
const std::string& test_font_file(TestFont font);

// "Code", `height` high (at least 10): every glyph 8 wide. The space is
// blank; every other glyph has a column of ink over the whole height at
// x = 0, so a glyph shown whole is told from one cut off, and its code's
// low 7 bits in row 1, bit k at x = 1 + k.
const std::string& code_font_file(int height);
inline const char* kCodeFace = "Code";

// The column of ink of a Tall glyph.
inline int tall_ink_column(unsigned char code) { return 1 + code % 6; }

inline const char* kTallOptions = "t'Tall'";
inline const char* kWideWOptions = "t'WideW'";
inline const char* kWideMOptions = "t'WideM'";
