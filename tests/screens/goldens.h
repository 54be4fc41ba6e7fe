// Screens as they must look, pixel by pixel, shared by the tests that draw
// them in-process and those that snapshot the real reader. One character a
// pixel: '0'..'9', 'a'..'f' for colours 10..15. Labels are empty (or drawn
// without fonts), so only shapes show.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

struct PixelWindow {
  int x, y;                       // top-left pixel on the screen
  std::vector<std::string> rows;  // from the top
};

// Whether the screen, read through pixel_at(x, y), shows the window; a
// mismatch names the first wrong pixel.
inline ::testing::AssertionResult window_shows(const PixelWindow& w,
                                               const std::function<int(int, int)>& pixel_at) {
  auto digit = [](int v) {
    return v < 10 ? static_cast<char>('0' + v) : v < 16 ? static_cast<char>('a' + v - 10) : '#';
  };
  for (size_t r = 0; r < w.rows.size(); ++r) {
    const int y = w.y + static_cast<int>(r);
    std::string got;
    for (size_t c = 0; c < w.rows[r].size(); ++c)
      got += digit(pixel_at(w.x + static_cast<int>(c), y));
    for (size_t c = 0; c < got.size(); ++c)
      if (got[c] != w.rows[r][c])
        return ::testing::AssertionFailure()
               << "pixel (" << w.x + static_cast<int>(c) << ", " << y << ") is '" << got[c]
               << "', expected '" << w.rows[r][c] << "'\n  row " << y << ": " << got
               << "\n  want:   " << w.rows[r];
  }
  return ::testing::AssertionSuccess();
}

// Two sections, section 1 current: tab 0 at columns 20..107 behind the
// frame line, tab 1 at 104..191 in front of it.
inline const std::vector<PixelWindow> kTwoSectionsSecondCurrent = {
    // Tab 0's left end (columns 20..27).
    {16, 463, {
        "0000000000000000",
        "ffffffffffffffff",
        "0000000000000000",
        "77777700ffffffff",
        "77777700ffffffff",
        "777777700fffffff",
        "777777700fffffff",
        "777777700fffffff",
        "777777700fffffff",
        "777777700fffffff",
        "777777700fffffff",
        "777777700fffffff",
        "7777777700ffffff",
        "77777777000fffff",
        "7777777770000000",
        "7777777777700000",
        "7777777777777777",
    }},
    // Tab 0's right end (100..107) under tab 1's left end (104..111); tab
    // 1's body (112..) covers the frame line.
    {96, 463, {
        "0000000000ffffffffffffff",
        "fffffffff00fffffffffffff",
        "000000000000ffffffffffff",
        "ffffffff0000ffffffffffff",
        "ffffffff0000ffffffffffff",
        "fffffff007700fffffffffff",
        "fffffff007700fffffffffff",
        "fffffff007700fffffffffff",
        "fffffff007700fffffffffff",
        "fffffff007700fffffffffff",
        "fffffff007700fffffffffff",
        "fffffff007700fffffffffff",
        "ffffff00777700ffffffffff",
        "fffff0007777000fffffffff",
        "000000077777700000000000",
        "000007777777777000000000",
        "777777777777777777777777",
    }},
    // Tab 1's right end (184..191), the line showing through its
    // transparent pixels.
    {180, 463, {
        "ffffffffff000000",
        "fffffffff00fffff",
        "ffffffff00000000",
        "ffffffff00777777",
        "ffffffff00777777",
        "fffffff007777777",
        "fffffff007777777",
        "fffffff007777777",
        "fffffff007777777",
        "fffffff007777777",
        "fffffff007777777",
        "fffffff007777777",
        "ffffff0077777777",
        "fffff00077777777",
        "0000000777777777",
        "0000077777777777",
        "7777777777777777",
    }},
};

// Two pages, page 1 current: columns 623..639 from row 18, tab A behind
// the frame line (columns 623..625), tab B drawn again in front of it.
inline const PixelWindow kTwoPagesSecondCurrent = {623, 18, {
        "0f077777777777777",  // 18
        "0f077777777777777",
        "0f077777777777777",  // 20: tab A's top end
        "0f077777777777777",
        "0f007777777777777",
        "0f000000000077777",
        "0f0f0000000000777",
        "0f0fffffffff00077",
        "0f0ffffffffff0077",
        "0f0fffffffffff007",
        "0f0fffffffffff007",  // 28: tab A's body
        "0f0fffffffffff007",
        "0f0fffffffffff007",
        "0f0fffffffffff007",
        "0f0fffffffffff007",
        "0f0fffffffffff007",
        "0f0fffffffffff007",
        "0f0fffffffffff007",
        "0f0fffffffffff007",
        "0f0fffffffffff007",
        "0f0fffffffffff007",
        "0f0fffffffffff007",  // 39: tab A's bottom end
        "000ffffffffff0077",  // 40: tab B's top end over it
        "f00fffffffff00077",
        "f0000000000000777",
        "ff000000000077777",
        "ffff0000000000777",
        "ffffffffffff00077",
        "fffffffffffff0077",
        "ffffffffffffff007",
        "ffffffffffffff007",  // 48: tab B's body
        "ffffffffffffff007",
        "ffffffffffffff007",
        "ffffffffffffff007",
        "ffffffffffffff007",
        "ffffffffffffff007",
        "ffffffffffffff007",
        "ffffffffffffff007",
        "ffffffffffffff007",
        "ffffffffffffff007",
        "ffffffffffffff007",
        "ffffffffffffff007",  // 59: tab B's bottom end
        "fffffffffffff0077",
        "ffffffffffff00077",
        "ffff0000000000777",
        "ff000000000077777",
        "f0007777777777777",
        "f0077777777777777",
        "00077777777777777",
        "0f077777777777777",  // 67
}};

// Where the frame lines of the bottom and the right bar meet, with no page
// tab near.
inline const PixelWindow kFrameLinesMeet = {618, 461, {
        "000000f077",  // 461: the content area, then the right bar's line
        "000000f077",
        "000000f077",  // 463: the bottom bar's line
        "fffff77077",
        "0000077077",
        "7777777777",
}};
