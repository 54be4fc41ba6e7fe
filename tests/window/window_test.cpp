// The real window under an X server (Xvfb): the probe program runs on the
// SDL host, real keys and clicks come from xdotool, and the window's pixels
// are read back from the server. Each case starts its own probe.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/png_image.h"
#include "window/running_program.h"
#include "window/x_server.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How long anything may take before a case gives up: generous, since it
// only bounds a hang.
constexpr auto kPatience = std::chrono::seconds(kPatienceSeconds);

// The probe program, started one way (see window_probe.cpp).
class Probe : public RunningProgram {
 public:
  Probe(const std::string& start, const EnvironmentChanges& env)
      : RunningProgram({WINDOW_PROBE, start}, env) {}
};

std::string hex(XWindow w) { return std::to_string(w); }

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x_.ok()) {
      const char* display = std::getenv("DISPLAY");
      FAIL() << "cannot reach the X server " << (display ? display : "(no DISPLAY)")
             << ": run through run_under_xvfb.sh";
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "quire-window-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    env_ = {{"QUIRE_SCALE", "1"},
            {"QUIRE_SHOTDIR", (dir_ / "shots").string()},
            {"QUIRE_HOLD_MS", "0"},
            {"QUIRE_NO_DIALOG", "1"},
            {"QUIRE_FULLSCREEN", std::nullopt},
            {"QUIRE_SCALING", std::nullopt},
            {"QUIRE_SHOTSIZE", std::nullopt},
            {"QUIRE_SCRIPT", std::nullopt},
            // Each case remembers its windows in a folder of its own.
            {"XDG_CONFIG_HOME", (dir_ / "config").string()}};
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // Starts a probe and waits for its window and for `first` on its output.
  XWindow start(Probe& probe, const std::string& first) {
    EXPECT_TRUE(probe.expect_line(first)) << probe.output() << probe.errors();
    XWindow w = x_.window_of(probe.pid());
    EXPECT_NE(w, 0u) << "no window";
    if (w) xdotool({"windowfocus", "--sync", hex(w)});
    return w;
  }

  static XServer& server() {
    static XServer x;
    return x;
  }

  XServer& x_ = server();
  fs::path dir_;
  EnvironmentChanges env_;
};

// The probe's 640x480 screen: colour 1 with a colour 14 block at
// (100,100)-(299,199) and a colour 4 block at (500,400)-(639,479).
constexpr Rgb kBlue = {0, 0, 0xAA}, kYellow = {0xFF, 0xFF, 0x55}, kRed = {0xAA, 0, 0};
constexpr Rgb kBlack = {0, 0, 0}, kWhite = {0xFF, 0xFF, 0xFF};

TEST_F(WindowTest, KeysClicksCursorAndScreenshots) {
  Probe probe("plain", env_);
  const XWindow w = start(probe, "ready");
  ASSERT_NE(w, 0u);
  int width = 0, height = 0;
  x_.size(w, &width, &height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);

  // The picture, and the driver's default arrow drawn over it with its hot
  // spot at the pointer: black tip, white inside, the rest see-through.
  xdotool({"mousemove", "--window", hex(w), "400", "300"});
  EXPECT_TRUE(probe.expect_line("mouse 0 400 300")) << probe.output();
  EXPECT_EQ(x_.await_pixel(w, 400, 300, kBlack), kBlack);
  EXPECT_EQ(x_.await_pixel(w, 401, 301, kWhite), kWhite);
  EXPECT_EQ(x_.pixel(w, 405, 301), kBlue);
  EXPECT_EQ(x_.pixel(w, 10, 10), kBlue);
  EXPECT_EQ(x_.pixel(w, 150, 150), kYellow);
  EXPECT_EQ(x_.pixel(w, 299, 199), kYellow);
  EXPECT_EQ(x_.pixel(w, 300, 200), kBlue);
  EXPECT_EQ(x_.pixel(w, 639, 479), kRed);

  // The position is the pixel under the pointer within the program's
  // ranges, whenever they change.
  xdotool({"key", "r"});
  EXPECT_TRUE(probe.expect_line("mouse 0 99 300")) << probe.output();
  xdotool({"key", "R"});
  EXPECT_TRUE(probe.expect_line("mouse 0 400 300")) << probe.output();

  // Keys as the key buffer delivers them. Ctrl-C and Ctrl-Alt-Del stop at
  // the program's guard: the next key read is the one typed after them.
  struct Step { const char* keys; std::vector<std::string> lines; } steps[] = {
      {"a", {"key 97"}},
      {"shift+a", {"key 65"}},
      {"alt+a", {"key 0", "key 30"}},
      {"alt+p", {"key 0", "key 25"}},
      {"ctrl+c b", {"key 98"}},
      {"ctrl+alt+Delete c", {"key 99"}},
      {"ctrl+a", {"key 1"}},
      {"Home", {"key 0", "key 71"}},
      {"Next", {"key 0", "key 81"}},
      {"F1", {"key 0", "key 59"}},
      {"7", {"key 55"}},
      {"Return", {"key 13"}},
  };
  for (const auto& step : steps) {
    std::vector<std::string> args = {"key", "--delay", "30"};
    for (const char* p = step.keys; *p;) {
      const char* space = std::strchr(p, ' ');
      args.emplace_back(p, space ? space : p + std::strlen(p));
      p = space ? space + 1 : p + std::strlen(p);
    }
    xdotool(args);
    for (const auto& line : step.lines) {
      EXPECT_EQ(probe.next("key "), line) << step.keys;
    }
  }

  // A screenshot never overwrites one that is there, and never shows the
  // cursor; F12 itself never reaches the program.
  fs::create_directories(dir_ / "shots");
  std::ofstream(dir_ / "shots/window_probe-00001.png") << "older";
  xdotool({"key", "F12", "d"});
  EXPECT_EQ(probe.next("key "), "key 100");
  const fs::path shot = dir_ / "shots/window_probe-00002.png";
  EXPECT_NE(probe.errors().find("quire: screenshot " + shot.string()), std::string::npos)
      << probe.errors();
  // The title says so for a moment, then names the issue again.
  EXPECT_EQ(x_.await_title(w, "saved window_probe-00002.png"), "saved window_probe-00002.png");
  EXPECT_EQ(x_.await_title(w, "quire - window_probe"), "quire - window_probe");
  PngImage image;
  ASSERT_TRUE(read_png(shot.string(), &image));
  EXPECT_EQ(image.width, 640);
  EXPECT_EQ(image.height, 480);
  EXPECT_TRUE(image.indexed);
  EXPECT_EQ(image.palette.size(), 16u);
  EXPECT_EQ(image.index(400, 300), 1);
  EXPECT_EQ(image.index(401, 301), 1);
  EXPECT_EQ(image.index(150, 150), 14);
  EXPECT_EQ(image.rgb(150, 150), kYellow);
  EXPECT_EQ(fs::file_size(dir_ / "shots/window_probe-00001.png"), 5u);

  // Clicks: each change reported with the pixel under the pointer.
  xdotool({"mousemove", "--window", hex(w), "200", "120", "click", "1"});
  EXPECT_TRUE(probe.expect_line("mouse 1 200 120")) << probe.output();
  EXPECT_TRUE(probe.expect_line("mouse 0 200 120")) << probe.output();
  xdotool({"mousemove", "--window", hex(w), "639", "0", "click", "3"});
  EXPECT_TRUE(probe.expect_line("mouse 2 639 0")) << probe.output();
  EXPECT_TRUE(probe.expect_line("mouse 0 639 0")) << probe.output();

  xdotool({"key", "Escape"});
  EXPECT_EQ(probe.next("key "), "key 27");
  EXPECT_EQ(probe.wait_exit(), 1);
}

TEST_F(WindowTest, ClosingTheWindowEndsTheRunAsEsc) {
  Probe probe("tempfile", env_);
  const std::string temp = probe.next("temp ").substr(5);
  EXPECT_TRUE(fs::exists(temp));
  const XWindow w = start(probe, "ready");
  ASSERT_NE(w, 0u);
  x_.request_close(w);
  EXPECT_EQ(probe.wait_exit(), 1);
  EXPECT_FALSE(fs::exists(temp)) << "temporary file left behind";
}

// Without a display SDL would fall back to a driver that draws into memory:
// the run would go on with no window anyone could see or close. Asked for,
// that driver is used.
TEST_F(WindowTest, NoDisplayEndsWithStatus3AndAHint) {
  env_["DISPLAY"] = std::nullopt;
  env_["WAYLAND_DISPLAY"] = std::nullopt;
  struct Case { std::optional<std::string> driver; const char* hint; } cases[] = {
      {std::nullopt,
       "quire: no display: set DISPLAY, or QUIRE_VIDEO=headless to run without a window\n"},
      {"x11", "(QUIRE_VIDEO=headless runs without one)\n"},
  };
  for (const auto& c : cases) {
    env_["SDL_VIDEODRIVER"] = c.driver;
    Probe probe("tempfile", env_);
    const std::string temp = probe.next("temp ").substr(5);
    EXPECT_EQ(probe.wait_exit(), 3) << c.hint;
    EXPECT_NE(probe.errors().find(c.hint), std::string::npos) << probe.errors();
    EXPECT_FALSE(temp.empty());
    EXPECT_FALSE(fs::exists(temp)) << "temporary file left behind";
  }
  env_["SDL_VIDEODRIVER"] = "offscreen";
  Probe probe("fail", env_);
  EXPECT_EQ(probe.wait_exit(), 2) << probe.errors();
  EXPECT_NE(probe.output().find("The issue could not be read."), std::string::npos);
}

// Xvfb's only OpenGL rasterises on the CPU: the window takes SDL's software
// renderer in its place, unless SDL_RENDER_DRIVER asks for one.
TEST_F(WindowTest, AnOpenGlOnTheCpuGivesWayToTheSoftwareRenderer) {
  struct Case { std::optional<std::string> asked; std::string line; } cases[] = {
      {std::nullopt, "renderer software"},
      {"opengl", "renderer opengl"},
  };
  for (const auto& c : cases) {
    env_["SDL_RENDER_DRIVER"] = c.asked;
    Probe probe("renderer", env_);
    EXPECT_EQ(probe.next("renderer "), c.line) << probe.errors();
    EXPECT_EQ(probe.wait_exit(), 2);
  }
}

// The title names the issue, and the window carries quire's own icon.
TEST_F(WindowTest, TitleAndIcon) {
  Probe probe("plain", env_);
  const XWindow w = start(probe, "ready");
  ASSERT_NE(w, 0u);
  EXPECT_EQ(x_.title(w), "quire - window_probe");
  const std::vector<unsigned long> icon = x_.icon(w);
  PngImage png;
  ASSERT_TRUE(read_png(QUIRE_SOURCE_DIR "/data/icons/quire-64.png", &png));
  ASSERT_GE(icon.size(), 2u);
  ASSERT_EQ(icon[0], 64u);
  ASSERT_EQ(icon[1], 64u);
  ASSERT_EQ(icon.size(), 2u + 64 * 64);
  auto argb = [&](int x, int y) { return icon[2 + static_cast<size_t>(y * 64 + x)]; };
  EXPECT_EQ((argb(0, 0) >> 24) & 0xFF, 0u) << "the rounded corner is see-through";
  for (const auto& [x, y] : {std::pair{32, 32}, {20, 20}, {50, 12}, {12, 58}}) {
    const Rgb want = png.rgb(x, y);
    const unsigned long p = argb(x, y);
    EXPECT_EQ((p >> 24) & 0xFF, 0xFFu) << x << "," << y;
    EXPECT_EQ((Rgb{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                   static_cast<uint8_t>(p)}),
              want)
        << x << "," << y;
  }
  xdotool({"key", "Escape"});
  EXPECT_EQ(probe.wait_exit(), 1);
}

// A key or a click during the hold of a start-up picture ends the hold at
// once (the hold outlasts the case), and the key still reaches the program.
// (The click reaches the mouse driver too, but the program resets the driver
// for its next screen, as the reader does, which forgets it.)
TEST_F(WindowTest, KeyOrClickEndsTheHold) {
  env_["QUIRE_HOLD_MS"] = "600000";
  struct Case { std::vector<std::string> input; const char* seen; } cases[] = {
      {{"key", "k"}, "key 107"},
      {{"click", "1"}, "mouse 0 300 200"},
  };
  for (const auto& c : cases) {
    Probe probe("startup", env_);
    const XWindow w = start(probe, "leaving");
    ASSERT_NE(w, 0u);
    xdotool({"mousemove", "--window", hex(w), "300", "200"});
    EXPECT_EQ(probe.output().find("ready"), std::string::npos) << "not held";
    xdotool(c.input);
    EXPECT_TRUE(probe.expect_line("ready")) << c.seen << ": " << probe.output() << probe.errors();
    EXPECT_TRUE(probe.expect([&](const std::string& l) { return l.rfind(c.seen, 0) == 0; }))
        << c.seen << ": " << probe.output();
    x_.request_close(w);
    EXPECT_EQ(probe.wait_exit(), 1);
  }
}

// What a window run cannot do shows in the title, where its user looks, and
// not on standard error alone: settings that cannot be kept (from the
// start) and a screenshot that cannot be saved.
TEST_F(WindowTest, FailuresOfTheWindowShowInTheTitle) {
  std::ofstream(dir_ / "blocker") << "a file where folders would be made";
  env_["XDG_CONFIG_HOME"] = (dir_ / "blocker").string();
  env_["QUIRE_SHOTDIR"] = (dir_ / "blocker/shots").string();
  Probe probe("plain", env_);
  const XWindow w = start(probe, "ready");
  ASSERT_NE(w, 0u);
  auto title_begins = [&](const std::string& want) {
    const auto deadline = Clock::now() + kPatience;
    std::string title = x_.title(w);
    while (title.rfind(want, 0) != 0 && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      title = x_.title(w);
    }
    return title;
  };
  const std::string settings =
      "the window's size and place cannot be kept: cannot make the folder " +
      (dir_ / "blocker/quire").string() + ": ";
  EXPECT_EQ(title_begins(settings).rfind(settings, 0), 0u) << x_.title(w);
  xdotool({"key", "F12"});
  const std::string screenshot =
      "screenshot not saved: cannot make the folder " + (dir_ / "blocker/shots").string() + ": ";
  EXPECT_EQ(title_begins(screenshot).rfind(screenshot, 0), 0u) << x_.title(w);
  x_.request_close(w);
  EXPECT_EQ(probe.wait_exit(), 1);
  EXPECT_NE(probe.errors().find("quire: cannot remember the window: "), std::string::npos)
      << probe.errors();
}

TEST_F(WindowTest, FailureWithoutDialogEndsWithStatus2) {
  Probe probe("fail", env_);
  EXPECT_EQ(probe.wait_exit(), 2);
  EXPECT_NE(probe.output().find("The issue could not be read."), std::string::npos);
}

// A wide window shows the screen 4:3 between black bars, and pointer
// positions count from the picture, not the window. The full-screen keys
// stay with the window.
TEST_F(WindowTest, ResizedWindowIsLetterboxed) {
  Probe probe("plain", env_);
  const XWindow w = start(probe, "ready");
  ASSERT_NE(w, 0u);
  xdotool({"windowmove", "--sync", hex(w), "0", "0"});
  xdotool({"windowsize", "--sync", hex(w), "1280", "600"});
  // The picture is 800x600 at x 240: 1.25 window pixels to a screen pixel.
  EXPECT_EQ(x_.await_pixel(w, 1030, 595, kRed), kRed);  // screen (632, 476)
  EXPECT_EQ(x_.pixel(w, 240 + 250, 150), kYellow);      // screen (200, 120)
  EXPECT_EQ(x_.pixel(w, 250, 5), kBlue);
  EXPECT_EQ(x_.pixel(w, 100, 300), kBlack);
  EXPECT_EQ(x_.pixel(w, 1200, 300), kBlack);
  xdotool({"mousemove", "--window", hex(w), "640", "300", "click", "1"});
  EXPECT_TRUE(probe.expect_line("mouse 1 320 240")) << probe.output();
  xdotool({"mousemove", "--window", hex(w), "20", "599", "click", "1"});
  EXPECT_TRUE(probe.expect_line("mouse 1 0 479")) << probe.output();
  xdotool({"key", "--delay", "30", "F11", "F11", "alt+Return", "alt+Return", "e"});
  EXPECT_EQ(probe.next("key "), "key 101");
  xdotool({"key", "Escape"});
  EXPECT_EQ(probe.wait_exit(), 1);
}

// A program that draws on and never asks for input still has its frames
// shown, and its window still closes.
TEST_F(WindowTest, BusyDrawingIsShownAndTheWindowStaysAlive) {
  Probe probe("busy", env_);
  const XWindow w = start(probe, "busy");
  ASSERT_NE(w, 0u);
  constexpr Rgb kGreen = {0, 0xAA, 0};
  EXPECT_EQ(x_.await_pixel(w, 50, 50, kGreen), kGreen);
  x_.request_close(w);
  EXPECT_EQ(probe.wait_exit(), 1);
}

// A 320x200 picture left at once stays on screen for the hold time while
// the program is already on its way to the next mode: here the hold is
// longer than the case, so the window must still show it, answer F12 with
// a 320x200 screenshot, and close when asked.
TEST_F(WindowTest, PictureLeftAtOnceIsHeld) {
  env_["QUIRE_HOLD_MS"] = "600000";
  Probe probe("startup", env_);
  const XWindow w = start(probe, "leaving");
  ASSERT_NE(w, 0u);
  xdotool({"key", "F12"});
  const fs::path shot = dir_ / "shots/window_probe-00001.png";
  const auto deadline = Clock::now() + kPatience;
  while (probe.errors().find("screenshot") == std::string::npos && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  PngImage image;
  ASSERT_TRUE(read_png(shot.string(), &image)) << probe.errors();
  EXPECT_EQ(image.width, 320);
  EXPECT_EQ(image.height, 200);
  EXPECT_EQ(image.index(10, 10), 40);
  EXPECT_EQ(image.index(300, 190), 200);
  // 320x200 fills the 640x480 window at 4:3: columns doubled, rows 2.4 high.
  EXPECT_EQ(x_.await_pixel(w, 100, 240, image.rgb(10, 10)), image.rgb(10, 10));
  EXPECT_EQ(x_.pixel(w, 540, 240), image.rgb(300, 190));
  EXPECT_EQ(x_.pixel(w, 540, 475), image.rgb(300, 190));
  EXPECT_EQ(probe.output().find("ready"), std::string::npos);
  x_.request_close(w);
  EXPECT_EQ(probe.wait_exit(), 1);
}

// At 4:3 the same screenshot has every pixel as a 5x6 block.
TEST_F(WindowTest, ScreenshotAtFourByThree) {
  env_["QUIRE_HOLD_MS"] = "600000";
  env_["QUIRE_SHOTSIZE"] = "4:3";
  Probe probe("startup", env_);
  const XWindow w = start(probe, "leaving");
  ASSERT_NE(w, 0u);
  xdotool({"key", "F12"});
  EXPECT_EQ(x_.await_title(w, "saved window_probe-00001.png"), "saved window_probe-00001.png");
  PngImage image;
  ASSERT_TRUE(read_png((dir_ / "shots/window_probe-00001.png").string(), &image));
  EXPECT_EQ(image.width, 1600);
  EXPECT_EQ(image.height, 1200);
  EXPECT_TRUE(image.indexed);
  EXPECT_EQ(image.index(0, 0), 40);
  EXPECT_EQ(image.index(799, 1199), 40);   // column 159
  EXPECT_EQ(image.index(800, 0), 200);     // column 160
  x_.request_close(w);
  EXPECT_EQ(probe.wait_exit(), 1);
}

// A picture the program waits on is not held after it: the next screen
// follows the key at once (the hold would outlast the case).
TEST_F(WindowTest, PictureThatWaitsForAKeyIsNotHeld) {
  env_["QUIRE_HOLD_MS"] = "600000";
  Probe probe("viewer", env_);
  const XWindow w = start(probe, "picture");
  ASSERT_NE(w, 0u);
  xdotool({"key", "x"});
  EXPECT_TRUE(probe.expect_line("ready")) << probe.output();
  xdotool({"key", "Escape"});
  EXPECT_EQ(probe.wait_exit(), 1);
}

// Where a point given in fractions of the 4:3 picture lies in a window of
// width x height.
std::pair<int, int> in_picture(int width, int height, double fx, double fy) {
  const int box_w = std::min(width, height * 4 / 3), box_h = box_w * 3 / 4;
  return {(width - box_w) / 2 + static_cast<int>(fx * box_w),
          (height - box_h) / 2 + static_cast<int>(fy * box_h)};
}

// The window keeps its textures from one mode switch to the next. Each
// screen still shows what was drawn on it last, never what the screen of
// that size held before (the probe's pictures swap their colours every
// time), the cursor leaves nothing behind where it was, and so it stays
// after a resize has brought textures of other sizes.
TEST_F(WindowTest, EveryScreenShowsWhatWasDrawnOnItLast) {
  constexpr int kCursorAreaW = 56, kCursorAreaH = 56;
  Probe probe("plain", env_);
  const XWindow w = start(probe, "ready");
  ASSERT_NE(w, 0u);
  constexpr Rgb kGreen = {0, 0xAA, 0};
  for (int round = 0; round < 4; ++round) {
    if (round == 2) xdotool({"windowsize", "--sync", hex(w), "1000", "700"});
    int width = 0, height = 0;
    x_.size(w, &width, &height);
    const auto [left_x, left_y] = in_picture(width, height, 0.25, 0.5);
    const auto [right_x, right_y] = in_picture(width, height, 0.75, 0.5);
    const Rgb left = round % 2 ? kRed : kGreen, right = round % 2 ? kGreen : kRed;

    xdotool({"key", "p"});
    ASSERT_TRUE(probe.expect_line("picture")) << probe.output();
    EXPECT_EQ(x_.await_pixel(w, left_x, left_y, left), left) << round;
    EXPECT_EQ(x_.await_pixel(w, right_x, right_y, right), right) << round;
    // The cursor over the left half, then away above it and below it: where
    // it was is the last rows to change, then the first.
    for (const double away : {0.1, 0.9}) {
      const auto [away_x, away_y] = in_picture(width, height, 0.75, away);
      xdotool({"mousemove", "--window", hex(w), std::to_string(left_x), std::to_string(left_y)});
      const auto deadline = Clock::now() + kPatience;
      while (x_.pixel(w, left_x, left_y) == left && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      EXPECT_NE(x_.pixel(w, left_x, left_y), left) << "no cursor, round " << round;
      xdotool({"mousemove", "--window", hex(w), std::to_string(away_x), std::to_string(away_y)});
      // The cursor's 16x16 pixels are at most 3.5 window pixels each here.
      const std::vector<Rgb> clean(kCursorAreaW * kCursorAreaH, left);
      EXPECT_EQ(x_.await_image(w, left_x, left_y, kCursorAreaW, kCursorAreaH, clean), clean)
          << "round " << round << ", away to " << away;
    }

    xdotool({"key", "x"});
    ASSERT_TRUE(probe.expect_line("ready")) << probe.output();
    const auto [block_x, block_y] = in_picture(width, height, 150 / 640.0, 150 / 480.0);
    const auto [corner_x, corner_y] = in_picture(width, height, 600 / 640.0, 450 / 480.0);
    EXPECT_EQ(x_.await_pixel(w, block_x, block_y, kYellow), kYellow) << round;
    EXPECT_EQ(x_.pixel(w, corner_x, corner_y), kRed) << round;
    EXPECT_EQ(x_.pixel(w, left_x, left_y), kBlue) << round;
  }
  xdotool({"key", "Escape"});
  EXPECT_EQ(probe.wait_exit(), 1);
}

// A program left alone long enough for the window's waits to reach their
// longest still gets every key and click, and the window still follows a
// resize.
TEST_F(WindowTest, InputIsAnsweredAfterALongIdle) {
  Probe probe("plain", env_);
  const XWindow w = start(probe, "ready");
  ASSERT_NE(w, 0u);
  xdotool({"mousemove", "--window", hex(w), "200", "120"});
  ASSERT_TRUE(probe.expect_line("mouse 0 200 120")) << probe.output();
  constexpr auto kLongIdle = std::chrono::seconds(3);
  std::this_thread::sleep_for(kLongIdle);
  xdotool({"key", "a"});
  EXPECT_EQ(probe.next("key "), "key 97");
  std::this_thread::sleep_for(kLongIdle);
  xdotool({"click", "1"});
  EXPECT_TRUE(probe.expect_line("mouse 1 200 120")) << probe.output();
  EXPECT_TRUE(probe.expect_line("mouse 0 200 120")) << probe.output();
  std::this_thread::sleep_for(kLongIdle);
  xdotool({"windowsize", "--sync", hex(w), "800", "480"});
  // A black bar at the left of the 4:3 picture, which now starts at x 80.
  EXPECT_EQ(x_.await_pixel(w, 40, 240, kBlack), kBlack);
  EXPECT_EQ(x_.pixel(w, 100, 240), kBlue);
  xdotool({"key", "Escape"});
  EXPECT_EQ(probe.wait_exit(), 1);
}

TEST_F(WindowTest, ScriptPlaysFirstThenRealInput) {
  const fs::path script = dir_ / "script.txt", snap = dir_ / "snap.png";
  std::ofstream(script) << "key a\nwait 20\nsnap " << snap.string() << "\nclick 300 200\n";
  env_["QUIRE_SCRIPT"] = script.string();
  Probe probe("plain", env_);
  const XWindow w = start(probe, "ready");
  ASSERT_NE(w, 0u);
  EXPECT_EQ(probe.next("key "), "key 97");
  EXPECT_TRUE(probe.expect_line("mouse 1 300 200")) << probe.output();
  EXPECT_TRUE(probe.expect_line("mouse 0 300 200")) << probe.output();
  PngImage image;
  ASSERT_TRUE(read_png(snap.string(), &image));
  EXPECT_EQ(image.index(150, 150), 14);
  xdotool({"key", "z"});
  EXPECT_EQ(probe.next("key "), "key 122") << probe.output() << probe.errors();
  xdotool({"key", "Escape"});
  EXPECT_EQ(probe.wait_exit(), 1);
}

// With a window manager (the window.managed test): the window opens as the
// last run left it, its size, place and full screen, unless QUIRE_SCALE or
// QUIRE_FULLSCREEN say otherwise.
class ManagedWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    const auto deadline = Clock::now() + kPatience;
    while (!x_.window_manager_running() && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(x_.window_manager_running()) << "no window manager (run with --window-manager)";
    env_["QUIRE_SCALE"] = std::nullopt;
  }

  struct Seen {
    int width = 0, height = 0, x = 0, y = 0;
  };
  // Runs the probe, lets `act` do things with its window, then ends it
  // with Esc; what the window was like just before.
  Seen run(const std::function<void(XWindow)>& act = {}) {
    Probe probe("plain", env_);
    const XWindow w = start(probe, "ready");
    Seen seen;
    if (!w) return seen;
    if (act) act(w);
    x_.size(w, &seen.width, &seen.height);
    // The window manager may still be moving it: the place it comes to rest.
    for (Seen last = {0, 0, -1, -1}; seen.x != last.x || seen.y != last.y;) {
      last = seen;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      x_.position(w, &seen.x, &seen.y);
    }
    xdotool({"key", "Escape"});
    EXPECT_EQ(probe.wait_exit(), 1);
    return seen;
  }

  // Waits until the window has this size; the size it had last.
  std::pair<int, int> await_size(XWindow w, int width, int height) {
    int got_w = 0, got_h = 0;
    const auto deadline = Clock::now() + kPatience;
    for (x_.size(w, &got_w, &got_h); (got_w != width || got_h != height) && Clock::now() < deadline;
         x_.size(w, &got_w, &got_h))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return {got_w, got_h};
  }

  std::string memory() {
    std::ifstream file(dir_ / "config/quire/window.ini");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
};

TEST_F(ManagedWindowTest, OpensAsItWasLeft) {
  // The first run: the default size, then made smaller and moved.
  Seen first = run([&](XWindow w) {
    EXPECT_EQ(await_size(w, 1280, 960), std::make_pair(1280, 960));
    xdotool({"windowsize", "--sync", hex(w), "800", "600"});
    xdotool({"windowmove", "--sync", hex(w), "150", "90"});
    EXPECT_EQ(await_size(w, 800, 600), std::make_pair(800, 600));
  });
  EXPECT_NE(memory().find("width = 800\nheight = 600\nfull_screen = 0\n"), std::string::npos)
      << memory();

  // Opened again as it was left, then put in full screen.
  run([&](XWindow w) {
    EXPECT_EQ(await_size(w, 800, 600), std::make_pair(800, 600));
    int x = 0, y = 0;
    x_.position(w, &x, &y);
    EXPECT_EQ(x, first.x);
    EXPECT_EQ(y, first.y);
    xdotool({"key", "F11"});
    EXPECT_EQ(await_size(w, 1280, 1024), std::make_pair(1280, 1024));
  });
  EXPECT_NE(memory().find("width = 800\nheight = 600\nfull_screen = 1\n"), std::string::npos)
      << memory();

  // Full screen again; QUIRE_FULLSCREEN=0 and QUIRE_SCALE win over it.
  run([&](XWindow w) { EXPECT_EQ(await_size(w, 1280, 1024), std::make_pair(1280, 1024)); });
  env_["QUIRE_FULLSCREEN"] = "0";
  env_["QUIRE_SCALE"] = "1";
  run([&](XWindow w) { EXPECT_EQ(await_size(w, 640, 480), std::make_pair(640, 480)); });
}

}  // namespace
