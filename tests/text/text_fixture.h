// What the text tests share: a 640x480 screen, a program file for the text
// objects, and font slots filled from real .FON files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/machine.h"
#include "support/program_file.h"

// Debian's fonts: Courier is fixed, 8 wide, 13 high with ascent 11; MS Sans
// Serif 16 high with ascent 13; Small Fonts 11 high, "W" 8 and "M" 9 wide.
std::string wine_font(const char* file);

class TextTest : public MachineTest {
 protected:
  void SetUp() override;

  // Registers the .FON files for slots 0, 1, ... (highest slot first, as the
  // reader extracts them) and gives the slots their option strings.
  struct Slot {
    std::string file;
    std::string options;
  };
  void use_fonts(const std::vector<Slot>& slots);

  // A text object in the program file, in the notation of bytes().
  uint32_t text(std::string_view notation) { return program_.add(bytes(notation)); }

  // Video memory rows of the rectangle, for comparing two drawings.
  static std::vector<std::string> screen(int x1, int y1, int x2, int y2);
  // Clears the screen back to colour 0 with the whole-screen viewport.
  static void clear_screen();

  TestProgramFile program_;
};

inline const char* kCourier = "t'Courier'";
inline const char* kSansSerif16 = "t'MS Sans Serif' h16";

// The paginator's and the reader's cases: spill files counted in a TMPDIR
// of their own, and font slots 0 Tall (pitch 14), 1 Courier (13), 2 WideW
// ("W" wider than a page), 3 WideM (one character wider than a page) and 4
// MS Sans Serif, where the reader's key bar font "Helv" finds its best fit.
class PageTextTest : public TextTest {
 protected:
  void SetUp() override;

  ScopedTmpdir tmpdir_;
};

// s, n times over.
std::string repeat(const std::string& s, int n);
