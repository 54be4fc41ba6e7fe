// Letterbox, the layout of each scaling, window-to-pixel mapping and the
// first window scale.
#include <gtest/gtest.h>

#include "host/sdl/screen_geometry.h"

namespace {

TEST(ScreenGeometry, LetterboxIsCentredFourByThree) {
  struct Case { int w, h; ScreenRect box; } cases[] = {
      {640, 480, {0, 0, 640, 480}},       // exact
      {1280, 960, {0, 0, 1280, 960}},
      {1920, 1080, {240, 0, 1440, 1080}},  // wide: bars left and right
      {800, 1000, {0, 200, 800, 600}},     // tall: bars above and below
      {1281, 960, {0, 0, 1280, 960}},      // one spare column stays black
      {0, 480, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    ScreenRect box = letterbox(c.w, c.h);
    EXPECT_EQ(box.x, c.box.x) << c.w << "x" << c.h;
    EXPECT_EQ(box.y, c.box.y) << c.w << "x" << c.h;
    EXPECT_EQ(box.w, c.box.w) << c.w << "x" << c.h;
    EXPECT_EQ(box.h, c.box.h) << c.w << "x" << c.h;
  }
}

TEST(ScreenGeometry, PrescaleTakesTheLargestWholeFactors) {
  struct Case { int box_w, box_h, mode_w, mode_h, x, y; } cases[] = {
      {640, 480, 640, 480, 1, 1},   {1280, 960, 640, 480, 2, 2},
      {1440, 1080, 640, 480, 2, 2}, {1440, 1080, 320, 200, 4, 5},
      {640, 480, 320, 200, 2, 2},   {320, 240, 640, 480, 1, 1},  // smaller than the mode
  };
  for (const auto& c : cases) {
    Prescale p = prescale({0, 0, c.box_w, c.box_h}, c.mode_w, c.mode_h);
    EXPECT_EQ(p.x, c.x) << c.box_w << "x" << c.box_h << " for " << c.mode_w;
    EXPECT_EQ(p.y, c.y) << c.box_w << "x" << c.box_h << " for " << c.mode_w;
  }
}

std::string describe(const ScreenLayout& l) {
  return std::to_string(l.box.w) + "x" + std::to_string(l.box.h) + " at " +
         std::to_string(l.box.x) + "," + std::to_string(l.box.y) + " by " +
         std::to_string(l.factors.x) + "x" + std::to_string(l.factors.y) +
         (l.linear_fit ? " fitted" : "");
}

TEST(ScreenGeometry, LayoutOfEachScaling) {
  struct Case { Scaling scaling; int w, h, mode_w, mode_h; const char* want; } cases[] = {
      {Scaling::kSharp, 1440, 1080, 320, 200, "1440x1080 at 0,0 by 4x5 fitted"},
      {Scaling::kSmooth, 1440, 1080, 320, 200, "1440x1080 at 0,0 by 1x1 fitted"},
      // Integer: whole blocks only, as large as fits, centred.
      {Scaling::kInteger, 1440, 1080, 640, 480, "1280x960 at 80,60 by 2x2"},
      {Scaling::kInteger, 1920, 1080, 640, 480, "1280x960 at 320,60 by 2x2"},
      {Scaling::kInteger, 640, 480, 640, 480, "640x480 at 0,0 by 1x1"},
      // 320x200 with blocks a little taller than wide, as near 4:3 as whole
      // blocks come: 5x6 is exact.
      {Scaling::kInteger, 1600, 1200, 320, 200, "1600x1200 at 0,0 by 5x6"},
      {Scaling::kInteger, 1280, 960, 320, 200, "960x800 at 160,80 by 3x4"},
      {Scaling::kInteger, 1920, 1080, 320, 200, "1280x1000 at 320,40 by 4x5"},
      {Scaling::kInteger, 640, 480, 320, 200, "640x400 at 0,40 by 2x2"},
      // A narrow area: the width decides and the blocks get lower to match.
      {Scaling::kInteger, 700, 1200, 320, 200, "640x400 at 30,400 by 2x2"},
      // Smaller than the mode: fitted as sharp is.
      {Scaling::kInteger, 320, 240, 640, 480, "320x240 at 0,0 by 1x1 fitted"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(describe(screen_layout(c.scaling, c.w, c.h, c.mode_w, c.mode_h)), c.want)
        << c.w << "x" << c.h << " for " << c.mode_w << "x" << c.mode_h;

  // The pointer maps through the integer box: at 1280x960, 320x200 sits
  // 960x800 at (160, 80), 3 points a column and 4 a row.
  ModePixel p = window_to_mode(Scaling::kInteger, 160 + 3 * 10, 80 + 4 * 20, 1280, 960, 1280, 960,
                               320, 200);
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 20);
  p = window_to_mode(Scaling::kInteger, 100, 900, 1280, 960, 1280, 960, 320, 200);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 199);
}

TEST(ScreenGeometry, ScalingSetting) {
  struct Case { const char* setting; Scaling want; bool warns; } cases[] = {
      {nullptr, Scaling::kSharp, false},      {"", Scaling::kSharp, false},
      {"sharp", Scaling::kSharp, false},      {"integer", Scaling::kInteger, false},
      {"smooth", Scaling::kSmooth, false},    {"Integer", Scaling::kSharp, true},
      {"nearest", Scaling::kSharp, true},
  };
  for (const auto& c : cases) {
    std::string warning;
    EXPECT_EQ(scaling_setting(c.setting, &warning), c.want) << (c.setting ? c.setting : "null");
    EXPECT_EQ(warning.find("QUIRE_SCALING") != std::string::npos, c.warns)
        << (c.setting ? c.setting : "null");
  }
}

TEST(ScreenGeometry, WindowPointsMapToModePixels) {
  struct Case {
    int wx, wy, window_w, window_h, drawable_w, drawable_h, mode_w, mode_h, x, y;
  } cases[] = {
      // Scale 1 and 2 of 640x480.
      {0, 0, 640, 480, 640, 480, 640, 480, 0, 0},
      {639, 479, 640, 480, 640, 480, 640, 480, 639, 479},
      {201, 121, 1280, 960, 1280, 960, 640, 480, 100, 60},
      // 320x200 in 640x480: 2 points a column, 2.4 a row.
      {639, 479, 640, 480, 640, 480, 320, 200, 319, 199},
      {100, 240, 640, 480, 640, 480, 320, 200, 50, 100},
      {0, 2, 640, 480, 640, 480, 320, 200, 0, 1},
      // Wide window: 240-pixel bars on each side; a point on a bar gives
      // the nearest edge pixel.
      {240, 0, 1920, 1080, 1920, 1080, 640, 480, 0, 0},
      {1679, 1079, 1920, 1080, 1920, 1080, 640, 480, 639, 479},
      {10, 500, 1920, 1080, 1920, 1080, 640, 480, 0, 222},
      {1900, -5, 1920, 1080, 1920, 1080, 640, 480, 639, 0},
      // Hi-DPI: 640x480 points drawn as 1280x960 pixels.
      {100, 50, 640, 480, 1280, 960, 640, 480, 100, 50},
      {320, 240, 640, 480, 1280, 960, 320, 200, 160, 100},
      // Tall Hi-DPI window: 400x600 points, 800x1200 pixels, box 800x600 at y 300.
      {200, 150, 400, 600, 800, 1200, 640, 480, 320, 0},
      {200, 300, 400, 600, 800, 1200, 640, 480, 320, 240},
  };
  for (const auto& c : cases) {
    ModePixel p = window_to_mode(Scaling::kSharp, c.wx, c.wy, c.window_w, c.window_h,
                                 c.drawable_w, c.drawable_h, c.mode_w, c.mode_h);
    EXPECT_EQ(p.x, c.x) << "(" << c.wx << "," << c.wy << ") in " << c.window_w << "x" << c.window_h
                        << " drawn " << c.drawable_w << " mode " << c.mode_w;
    EXPECT_EQ(p.y, c.y) << "(" << c.wx << "," << c.wy << ") in " << c.window_w << "x" << c.window_h
                        << " drawn " << c.drawable_w << " mode " << c.mode_w;
  }
}

TEST(ScreenGeometry, InitialScaleAndSettings) {
  EXPECT_EQ(initial_scale(0, 1920, 1080), 2);
  EXPECT_EQ(initial_scale(0, 1366, 740), 1);   // 1280x960 does not fit
  EXPECT_EQ(initial_scale(0, 600, 400), 1);    // never below 1
  EXPECT_EQ(initial_scale(0, 0, 0), 2);        // desktop unknown
  EXPECT_EQ(initial_scale(3, 1366, 740), 3);   // asked for: as asked

  struct Case { const char* setting; int value; bool warns; } cases[] = {
      {nullptr, 7, false}, {"", 7, false}, {"3", 3, false}, {"16", 16, false},
      {"0", 7, true},      {"17", 7, true}, {"2x", 7, true}, {"-1", 7, true}, {" 2", 7, true},
  };
  for (const auto& c : cases) {
    std::string warning;
    EXPECT_EQ(whole_number_setting("QUIRE_SCALE", c.setting, 1, 16, 7, &warning), c.value)
        << (c.setting ? c.setting : "null");
    EXPECT_EQ(!warning.empty(), c.warns) << (c.setting ? c.setting : "null");
    if (c.warns) {
      EXPECT_NE(warning.find("QUIRE_SCALE"), std::string::npos);
    }
  }
}

}  // namespace
