// The font list: registration order and failures, and which font set_font
// chooses for an option string.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fonts_platform/font_fixtures.h"
#include "platform/fonts.h"
#include "support/machine.h"

namespace {

class FontListTest : public MachineTest {
 protected:
  static std::string current_font() {
    FontInfo info;
    get_font_info(&info);
    return std::string(info.face_name) + " " + std::to_string(info.pixel_height);
  }
};

// Three files registered from the last to the first, as fonts are
// registered at start-up, so the list runs file 1, file 2, file 3:
//   1 MS Sans Serif 13 (average width 5)  2 MS Sans Serif 16 (7)
//   3 Courier 12 (fixed 8)                4 Courier 15 (fixed 9)
//   5 Small Fonts 11 (average 4)          6 Fixedsys 15 (fixed 8)
void register_three_files() {
  const std::string file3 = temp_fon({metric_font("Small Fonts", 11, 4, false),
                                      metric_font("Fixedsys", 15, 8, true)});
  const std::string file2 = temp_fon({metric_font("Courier", 12, 8, true),
                                      metric_font("Courier", 15, 9, true)});
  const std::string file1 = temp_fon({metric_font("MS Sans Serif", 13, 5, false),
                                      metric_font("MS Sans Serif", 16, 7, false)});
  ASSERT_EQ(register_fonts(file3.c_str()), 2);
  ASSERT_EQ(register_fonts(file2.c_str()), 2);
  ASSERT_EQ(register_fonts(file1.c_str()), 2);
}

TEST_F(FontListTest, LaterFilesGoToTheHeadOfTheList) {
  register_three_files();
  const char* want[] = {"MS Sans Serif 13", "MS Sans Serif 16", "Courier 12",
                        "Courier 15",       "Small Fonts 11",   "Fixedsys 15"};
  for (int n = 1; n <= 6; ++n) {
    ASSERT_EQ(set_font(("n" + std::to_string(n)).c_str()), n);
    EXPECT_EQ(current_font(), want[n - 1]) << "n" << n;
  }
}

TEST_F(FontListTest, SetFontChoosesByTheOptions) {
  register_three_files();
  struct Case {
    const char* options;
    int chosen;  // position from 1, or 0 for none
  };
  const Case cases[] = {
      // By position.
      {"n1", 1}, {"n4", 4}, {"N3", 3}, {"n7", 0}, {"n0", 0}, {"n", 1},
      // Exact face and height; case, blanks and unknown letters do not matter.
      {"t'courier' h12", 3}, {"T'COURIER'H15", 4}, {"  t 'Courier'  h 15 ", 4},
      {"x t'courier' h15 z", 4}, {"t'courier", 3}, {"t'Courier'", 3},
      {"t'courier' h13", 0}, {"t'Times' h12", 0}, {"t' courier' h12", 0},
      {"h15", 4}, {"h99999", 0}, {"", 1},
      // The old names of the sans serif and serif faces.
      {"t'helv' h16", 2}, {"t'HELV'", 1},
      // Best fit: face first, then the closest height, then the closest width.
      {"t'helv' b h11", 1}, {"b t'Helv' h11", 1}, {"t'courier' h13 b", 3},
      {"t'courier' h14 b", 4}, {"t'Tms Rmn' b h12", 3}, {"t'Fixedsys' h20 b", 6},
      {"b h14", 1}, {"b h14 w8", 6}, {"b", 1}, {"h99999 b", 2},
      {"t'courier' h14 w8 b", 4},
      // Fixed or proportional only, and widths.
      {"f", 3}, {"p h15", 0}, {"p h15 b", 2}, {"f w9", 4}, {"p w7", 2}, {"w8", 3},
      {"f t'helv' b", 3}, {"f p", 0}, {"f p b", 0},
      // Raster or vector only: every font here is raster.
      {"r n2", 2}, {"v", 0}, {"v b", 0},
      // A position is a filter like the others.
      {"n2 t'courier'", 0}, {"n2 t'courier' b", 2}, {"n9 b", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("options \"") + c.options + "\"");
    ASSERT_EQ(set_font("n5"), 5);
    const int result = set_font(c.options);
    if (c.chosen == 0) {
      EXPECT_EQ(result, kFontNoMatch);
      EXPECT_EQ(current_font(), "Small Fonts 11") << "the current font must stay";
    } else {
      EXPECT_EQ(result, c.chosen);
    }
  }
}

TEST_F(FontListTest, RegistrationFailuresLeaveTheListAlone) {
  const std::string three = temp_fon({metric_font("A", 10, 5, false), metric_font("B", 11, 5, false),
                                      metric_font("C", 12, 5, false)});
  const std::string one = temp_fon({metric_font("One", 9, 5, false)});
  EXPECT_EQ(register_fonts("/nonexistent/font.fon"), kFontErrorOpen);
  EXPECT_EQ(register_fonts(std::string(kFontPathCapacity, 'x').c_str()), kFontErrorOpen);
  EXPECT_EQ(register_fonts(temp_file({'M', 'Z', 0, 0}).c_str()), kFontErrorFormat);
  std::vector<uint8_t> bits_elsewhere = fon_bytes({metric_font("V", 10, 5, false)});
  put_le(&bits_elsewhere, font_resource_offset(bits_elsewhere, 0) + 0x42, 2, 4);
  EXPECT_EQ(register_fonts(temp_file(bits_elsewhere).c_str()), kFontErrorNoFonts);
  EXPECT_EQ(set_font("n1"), kFontNoMatch);

  // 42 files of three fill 126 of the 128 places: three more do not fit.
  for (int i = 0; i < 42; ++i) ASSERT_EQ(register_fonts(three.c_str()), 3);
  EXPECT_EQ(register_fonts(three.c_str()), kFontErrorListFull);
  EXPECT_EQ(register_fonts(one.c_str()), 1);
  EXPECT_EQ(register_fonts(one.c_str()), 1);
  EXPECT_EQ(register_fonts(one.c_str()), kFontErrorListFull);
  EXPECT_EQ(set_font("n1"), 1);
  EXPECT_EQ(current_font(), "One 9");
  EXPECT_EQ(set_font("n128"), 128);
  EXPECT_EQ(current_font(), "C 12");
  EXPECT_EQ(set_font("n129"), kFontNoMatch);

  unregister_fonts();
  EXPECT_EQ(set_font("n1"), kFontNoMatch);
  EXPECT_EQ(current_font(), " 0");
  EXPECT_EQ(register_fonts(one.c_str()), 1);
}

}  // namespace
