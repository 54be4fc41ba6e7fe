// Which full-screen pictures the window holds, and what becomes of the
// second click of a double-click.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/sdl/double_click_guard.h"
#include "host/sdl/picture_hold.h"
#include "platform/video.h"

namespace {

constexpr int kPages = kMode640x480, kPhoto = kMode320x200;

// A run as the hold sees it: "s F T" a switch from F to T, "w M" the reader
// waiting for input in mode M. Gives the switches that held, as "F>T".
std::string holds(const std::vector<std::string>& run) {
  PictureHold hold;
  std::string held;
  for (const std::string& step : run) {
    int from = 0, to = 0;
    if (std::sscanf(step.c_str(), "s %d %d", &from, &to) == 2) {
      if (hold.switching(from, to)) held += std::to_string(from) + ">" + std::to_string(to) + " ";
    } else if (std::sscanf(step.c_str(), "w %d", &from) == 1) {
      hold.reader_waited(from);
    }
  }
  return held;
}

// Mode numbers: -1 the terminal, 18 the pages, 19 a full-screen picture. A
// photo is opened by a switch to 19 that the picture loader makes again.
TEST(PictureHold, OnlyStartUpAndFarewellPicturesAreHeld) {
  struct Case { const char* what; std::vector<std::string> run; std::string held; } cases[] = {
      {"start-up picture, then the pages", {"s -1 19", "s 19 19", "s 19 18", "w 18"}, "19>18 "},
      {"start-up picture the loader waits on", {"s -1 19", "w 19", "s 19 18"}, ""},
      {"no start-up picture", {"s -1 18", "w 18", "s 18 -1"}, ""},
      {"a photo, left by a key",
       {"s -1 18", "w 18", "s 18 19", "s 19 19", "w 19", "s 19 18"}, ""},
      {"a photo left before the reader waited on it",
       {"s -1 18", "w 18", "s 18 19", "s 19 19", "s 19 18"}, ""},
      {"the farewell picture", {"s -1 18", "w 18", "s 18 19", "s 19 -1"}, "19>-1 "},
      {"a farewell picture the loader waits on", {"s -1 18", "w 18", "s 18 19", "w 19", "s 19 -1"},
       ""},
      {"start-up, a photo, farewell",
       {"s -1 19", "s 19 18", "w 18", "s 18 19", "s 19 19", "w 19", "s 19 18", "w 18", "s 18 19",
        "s 19 -1"},
       "19>18 19>-1 "},
  };
  for (const auto& c : cases) EXPECT_EQ(holds(c.run), c.held) << c.what;
}

// Changes as the guard hands them on: "+1@10,20" a left press at (10, 20),
// "-1@10,20" its release.
class Clicks {
 public:
  Clicks() : guard_([this](const DoubleClickGuard::Change& c) {
      log_ += std::string(log_.empty() ? "" : " ") + (c.pressed ? "+" : "-") +
              std::to_string(c.bit) + "@" + std::to_string(c.window_x) + "," +
              std::to_string(c.window_y);
    }) {}
  DoubleClickGuard guard_;
  std::string log_;
};

TEST(DoubleClickGuard, SecondClickGoesOnOnlyToTheScreenItWasAimedAt) {
  // A double-click on a thumbnail: the first click opens the photo, the
  // second waits and is dropped once the reader shows the photo.
  {
    Clicks c;
    c.guard_.press(1, 1, 10, 20, kPages);
    c.guard_.release(1, 10, 20);
    c.guard_.press(1, 2, 11, 20, kPages);  // the reader has not switched yet
    c.guard_.release(1, 11, 20);
    EXPECT_TRUE(c.guard_.holding());
    c.guard_.reader_caught_up(kPhoto);
    EXPECT_EQ(c.log_, "+1@10,20 -1@10,20");
    EXPECT_FALSE(c.guard_.holding());
  }
  // Two quick clicks on the text reader's keys: the screen stays, both go on.
  {
    Clicks c;
    c.guard_.press(1, 1, 10, 20, kPages);
    c.guard_.release(1, 10, 20);
    c.guard_.press(1, 2, 10, 20, kPages);
    c.guard_.release(1, 10, 20);
    c.guard_.reader_caught_up(kPages);
    EXPECT_EQ(c.log_, "+1@10,20 -1@10,20 +1@10,20 -1@10,20");
  }
  // A release that comes after the dropped press was judged is dropped too;
  // the next single click goes on at once. A triple click drops both extra
  // clicks.
  {
    Clicks c;
    c.guard_.press(1, 1, 5, 5, kPhoto);
    c.guard_.release(1, 5, 5);
    c.guard_.press(1, 2, 5, 5, kPhoto);
    c.guard_.reader_caught_up(kPages);
    c.guard_.release(1, 5, 5);
    c.guard_.press(1, 3, 5, 5, kPages);
    c.guard_.release(1, 5, 5);
    c.guard_.reader_caught_up(kPages);
    c.guard_.press(1, 1, 7, 7, kPages);
    EXPECT_EQ(c.log_, "+1@5,5 -1@5,5 +1@7,7");
  }
  // Changes of other buttons behind a held click wait with it and keep
  // their order; they are never dropped.
  {
    Clicks c;
    c.guard_.press(1, 1, 1, 1, kPages);
    c.guard_.release(1, 1, 1);
    c.guard_.press(1, 2, 1, 1, kPages);
    c.guard_.press(2, 1, 3, 3, kPhoto);
    c.guard_.release(1, 1, 1);
    c.guard_.release(2, 3, 3);
    EXPECT_EQ(c.log_, "+1@1,1 -1@1,1");
    c.guard_.reader_caught_up(kPhoto);
    EXPECT_EQ(c.log_, "+1@1,1 -1@1,1 +2@3,3 -2@3,3");
  }
}

}  // namespace
