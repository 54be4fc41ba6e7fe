// The real reader, bound by the real quire-bind, in a real window under an X
// server, driven by xdotool: which pictures the window holds, double-clicks
// on a photo's item, the keys and the wheel in the text reader, and the bare
// reader's message box. What the window shows is read back from the server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "convert/gif_file.h"
#include "support/e2e.h"
#include "window/running_program.h"
#include "window/x_server.h"

namespace {

// Colours as the window shows them (each one a colour register shows as it
// is): the start-up picture, the photo, and
// the page colours of the two sections (15 white, 14 yellow).
constexpr Rgb kStartup = {207, 101, 48}, kPhoto = {0xFF, 0x00, 0xFF};
constexpr Rgb kPageOne = {0xFF, 0xFF, 0xFF}, kPageTwo = {0xFF, 0xFF, 0x55};
constexpr Rgb kBlack = {0, 0, 0};

// Section 0: a photo item (Alt-A) over the left half, and a text item
// (Alt-B) too long for its box. Section 1: a yellow page.
constexpr const char* kManifest = R"(startup_pictures = ["start.gif"]

[[fonts]]
file = "sans.fon"
options = "t'helv' b h11"

[[sections]]
label = "0=ONE"
rect = [0, 0, 622, 462]
colour = 1

[[sections.pages]]
rect = [8, 8, 614, 454]
colour = 15
items = [
  { kind = "void", file = "photo.gif", x = 20, y = 20, width = 282, height = 201 },
  { kind = "text", file = "long.txt", x = 320, y = 20, width = 280, height = 60 },
]

[[sections]]
label = "1=TWO"
rect = [0, 0, 622, 462]
colour = 4

[[sections.pages]]
rect = [8, 8, 614, 454]
colour = 14
items = [{ kind = "none", x = 10, y = 10, width = 40, height = 30 }]
)";

// A 320x200 GIF in one colour.
std::string plain_gif(const Rgb& colour) {
  const std::vector<uint8_t> bytes =
      convert::write_gif(320, 200, std::vector<uint8_t>(320 * 200, 1), {{0, 0, 0}, colour});
  return std::string(bytes.begin(), bytes.end());
}

// Pages and pages of text for the text reader, each paragraph numbered so
// that no two pages look alike.
std::string long_text() {
  std::string text;
  for (int n = 1; n <= 60; ++n)
    text += "Paragraph " + std::to_string(n) + " of a text long enough to fill several pages of "
            "the reader, with words enough to wrap.\n\n";
  return text;
}

class ReaderWindowTest : public ::testing::Test {
 protected:
  static XServer& server() {
    static XServer x;
    return x;
  }

  void SetUp() override {
    if (!x_.ok()) {
      if (std::getenv("DISPLAY")) FAIL() << "cannot reach the X server " << std::getenv("DISPLAY");
      GTEST_SKIP() << "no X server (run through run_under_xvfb.sh)";
    }
    folder_.write("start.gif", plain_gif(kStartup));
    folder_.write("photo.gif", plain_gif(kPhoto));
    folder_.write("long.txt", long_text());
    folder_.copy(QUIRE_WINE_FONTS_DIR "/sserife.fon", "sans.fon");
    reader_ = folder_.bind_or_fail(kManifest);
    env_ = {{"QUIRE_VIDEO", "window"},      {"QUIRE_SCALE", "1"},
            {"QUIRE_HOLD_MS", "0"},         {"QUIRE_NO_DIALOG", "1"},
            {"QUIRE_FULLSCREEN", std::nullopt}, {"QUIRE_SCRIPT", std::nullopt},
            {"QUIRE_SCALING", std::nullopt}, {"XDG_CONFIG_HOME", folder_.path("config")},
            {"QUIRE_RESUME", std::nullopt},  {"QUIRE_AT", std::nullopt},
            {"XDG_STATE_HOME", folder_.path("state")}};
  }

  // Waits for the program's window, and puts the pointer in its corner,
  // out of the way of the points looked at (the cursor is part of the
  // picture).
  XWindow start(RunningProgram& program) {
    const XWindow w = x_.window_of(program.pid());
    EXPECT_NE(w, 0u) << "no window" << program.output() << program.errors();
    if (!w) return w;
    xdotool({"windowfocus", "--sync", id(w)});
    xdotool({"mousemove", "--window", id(w), "630", "470"});
    return w;
  }

  // Starts the reader with the environment of the case and waits for its
  // first page.
  XWindow start_on_first_page(RunningProgram& program) {
    const XWindow w = start(program);
    if (w) {
      EXPECT_EQ(await_shown(w, kPageOne), kPageOne) << "no first page";
    }
    return w;
  }

  // What the window shows at a point of the page away from its items.
  Rgb shown(XWindow w) { return x_.pixel(w, kLookX, kLookY); }
  Rgb await_shown(XWindow w, const Rgb& want) { return x_.await_pixel(w, kLookX, kLookY, want); }
  static constexpr int kLookX = 500, kLookY = 300;

  std::vector<Rgb> screen(XWindow w) { return x_.image(w, 0, 0, 640, 480); }
  // The screen once it differs from `before` and has stopped changing.
  std::vector<Rgb> await_change(XWindow w, const std::vector<Rgb>& before) {
    std::vector<Rgb> now = screen(w);
    for (int tries = 0; tries < kPatienceSeconds * 10 && now == before; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      now = screen(w);
    }
    for (std::vector<Rgb> last; now != last;) {
      last = now;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      now = screen(w);
    }
    return now;
  }

  static std::string id(XWindow w) { return std::to_string(w); }

  // The photo fills the window but for the last column and row of its
  // screen, which stay black.
  bool photo_shown(XWindow w) {
    return await_shown(w, kPhoto) == kPhoto && x_.pixel(w, 639, 479) == kBlack;
  }

  XServer& x_ = server();
  E2eFolder folder_;
  std::string reader_;
  EnvironmentChanges env_;
};

// The start-up picture stays for the hold, here longer than the case, until
// a key ends it; the key then opens section 1 as typed. A photo opened
// meanwhile is never held: it appears at once although the hold would
// outlast the case.
TEST_F(ReaderWindowTest, StartUpPictureHeldPhotoNot) {
  env_["QUIRE_HOLD_MS"] = "600000";
  RunningProgram program({reader_}, env_);
  const XWindow w = start(program);
  ASSERT_NE(w, 0u);
  ASSERT_EQ(await_shown(w, kStartup), kStartup) << program.output();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(shown(w), kStartup) << "the start-up picture was not held";

  xdotool({"key", "1"});
  EXPECT_EQ(await_shown(w, kPageTwo), kPageTwo) << "the key did not reach the reader";
  xdotool({"key", "0"});
  ASSERT_EQ(await_shown(w, kPageOne), kPageOne);
  xdotool({"mousemove", "--window", id(w), "160", "120", "click", "1"});
  EXPECT_TRUE(photo_shown(w)) << "the photo was held";
  xdotool({"key", "x"});
  EXPECT_EQ(await_shown(w, kPageOne), kPageOne);
  x_.request_close(w);
  EXPECT_EQ(program.wait_exit(), 1);
}

// A double-click on the photo's item opens the photo and leaves it open; a
// double-click on the photo closes it and leaves the page, although the
// second click lands on the item again. Each is looked at again a while
// after the clicks, when the reader has long taken in the second one.
TEST_F(ReaderWindowTest, DoubleClicksOpenAndCloseThePhotoOnce) {
  RunningProgram program({reader_}, env_);
  const XWindow w = start_on_first_page(program);
  ASSERT_NE(w, 0u);
  xdotool({"mousemove", "--window", id(w), "160", "120"});
  for (const char* interval_ms : {"60", "150", "300"}) {
    xdotool({"click", "--repeat", "2", "--delay", interval_ms, "1"});
    ASSERT_TRUE(photo_shown(w)) << interval_ms;
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_TRUE(photo_shown(w)) << "the second click closed the photo, " << interval_ms << " ms";

    xdotool({"click", "--repeat", "2", "--delay", interval_ms, "1"});
    ASSERT_EQ(await_shown(w, kPageOne), kPageOne) << interval_ms;
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(shown(w), kPageOne)
        << "the second click opened the photo again, " << interval_ms << " ms";
  }
  xdotool({"key", "Escape"});
  EXPECT_EQ(program.wait_exit(), 1);
}

// In the text reader Down, Space and the wheel toward the user turn to the
// next page as Page Down does; Up, Shift+Space and the wheel away from the
// user turn back as Page Up does.
TEST_F(ReaderWindowTest, KeysAndWheelTurnTheTextReadersPages) {
  RunningProgram program({reader_}, env_);
  const XWindow w = start_on_first_page(program);
  ASSERT_NE(w, 0u);
  // The text reader's first two pages as Page Down and Page Up show them
  // (the bar at the foot looks different when the reader has just opened).
  const std::vector<Rgb> page = screen(w);
  xdotool({"key", "alt+b"});
  const std::vector<Rgb> opened = await_change(w, page);
  ASSERT_NE(opened, page) << "no text reader";
  xdotool({"key", "Next"});
  const std::vector<Rgb> second = await_change(w, opened);
  ASSERT_NE(second, opened) << "Page Down turned no page";
  xdotool({"key", "Prior"});
  const std::vector<Rgb> first = await_change(w, second);
  xdotool({"key", "Next"});
  ASSERT_TRUE(x_.await_image(w, 0, 0, 640, 480, second) == second);
  xdotool({"key", "Prior"});
  ASSERT_TRUE(x_.await_image(w, 0, 0, 640, 480, first) == first);

  struct Step { std::vector<std::string> input; bool forward; } steps[] = {
      {{"key", "Down"}, true},  {{"key", "Up"}, false},
      {{"key", "space"}, true}, {{"key", "shift+space"}, false},
      {{"click", "5"}, true},   {{"click", "4"}, false},
  };
  for (const auto& step : steps) {
    xdotool(step.input);
    const std::vector<Rgb>& want = step.forward ? second : first;
    EXPECT_TRUE(x_.await_image(w, 0, 0, 640, 480, want) == want) << step.input[1];
  }
  xdotool({"key", "Escape"});
  EXPECT_EQ(await_shown(w, kPageOne), kPageOne);
  xdotool({"key", "Escape"});
  EXPECT_EQ(program.wait_exit(), 1);
}

// The words of a text, in order.
std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Ctrl+C puts the screen's text on the clipboard, in reading order, and
// says so in the title; the reader never sees the key. The clipboard holds
// the words the text layer holds for the same screen headless.
TEST_F(ReaderWindowTest, CtrlCCopiesTheScreensText) {
  ASSERT_EQ(folder_.run_reader(reader_, "text page.txt\n").status, 1);
  std::string listed;
  const std::vector<uint8_t> listing = file_bytes(folder_.path("page.txt"));
  std::istringstream lines(std::string(listing.begin(), listing.end()));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    int x, y, w, h;
    fields >> x >> y >> w >> h;
    std::string text;
    std::getline(fields >> std::ws, text);
    listed += text + "\n";
  }
  ASSERT_FALSE(listed.empty());

  RunningProgram program({reader_}, env_);
  const XWindow w = start_on_first_page(program);
  ASSERT_NE(w, 0u);
  xdotool({"key", "ctrl+c"});
  EXPECT_EQ(x_.await_title(w, "copied the screen's text"), "copied the screen's text");
  const ProcessResult clip = run_process({"/usr/bin/xclip", "-o", "-selection", "clipboard"});
  ASSERT_EQ(clip.status, 0) << clip.err << " (xclip is in scripts/install-deps.sh)";
  EXPECT_EQ(words_of(clip.out), words_of(listed)) << clip.out;
  EXPECT_EQ(x_.await_title(w, "quire - issue"), "quire - issue");
  EXPECT_EQ(shown(w), kPageOne);
  xdotool({"key", "Escape"});
  EXPECT_EQ(program.wait_exit(), 1);
}

// Reading resumes where it stopped: the reader, started again, goes back to
// the text reader's page it was closed on and says so in the title, until
// it is moved on; QUIRE_RESUME=0 starts at the cover.
TEST_F(ReaderWindowTest, ReadingResumesWhereItStopped) {
  std::vector<Rgb> second_page;
  {
    RunningProgram program({reader_}, env_);
    const XWindow w = start_on_first_page(program);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(x_.title(w), "quire - issue") << "nothing to resume the first time";
    const std::vector<Rgb> page = screen(w);
    xdotool({"key", "alt+b"});
    const std::vector<Rgb> opened = await_change(w, page);
    xdotool({"key", "Next"});
    second_page = await_change(w, opened);
    x_.request_close(w);
    EXPECT_EQ(program.wait_exit(), 1);
  }
  {
    RunningProgram program({reader_}, env_);
    const XWindow w = start(program);
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(x_.await_image(w, 0, 0, 640, 480, second_page) == second_page)
        << "not resumed at the text's second page";
    EXPECT_EQ(x_.await_title(w, "continued at 0A-b2; 0 for the cover"),
              "continued at 0A-b2; 0 for the cover");
    xdotool({"key", "Escape"});
    EXPECT_EQ(await_shown(w, kPageOne), kPageOne);
    EXPECT_EQ(x_.await_title(w, "quire - issue"), "quire - issue") << "the notice stayed";
    xdotool({"key", "1"});
    EXPECT_EQ(await_shown(w, kPageTwo), kPageTwo);
    x_.request_close(w);
    EXPECT_EQ(program.wait_exit(), 1);
  }
  const std::vector<uint8_t> places = file_bytes(folder_.path("state/quire/places"));
  EXPECT_NE(std::string(places.begin(), places.end()).find(" 1A\n"), std::string::npos);
  {
    env_["QUIRE_RESUME"] = "0";
    RunningProgram program({reader_}, env_);
    const XWindow w = start_on_first_page(program);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(x_.title(w), "quire - issue");
    xdotool({"key", "Escape"});
    EXPECT_EQ(program.wait_exit(), 1);
  }
}

// The bare reader, with no issue, says so in a message box that adds how to
// get an issue, and ends when the box is answered. A run a script drives
// ends without a box.
TEST_F(ReaderWindowTest, BareReadersMessageBox) {
  env_["QUIRE_NO_DIALOG"] = std::nullopt;
  {
    RunningProgram program({quire_path()}, env_);
    const XWindow box = x_.window_titled("quire");
    ASSERT_NE(box, 0u) << "no message box" << program.output();
    EXPECT_TRUE(program.expect_line("You have to add data for this to work right."))
        << program.output();
    xdotool({"windowfocus", "--sync", id(box)});
    xdotool({"key", "Return"});
    EXPECT_EQ(program.wait_exit(), 2);
  }
  folder_.write("script.txt", "wait 10\n");
  env_["QUIRE_SCRIPT"] = folder_.path("script.txt");
  RunningProgram program({quire_path()}, env_);
  EXPECT_EQ(program.wait_exit(), 2) << "a box waited for an answer";
}

// quire-open started with no terminal (from a file manager or a menu) says
// why a file cannot be shown in a box as well, since nobody reads its
// standard error then; headless it never does.
TEST_F(ReaderWindowTest, QuireOpenWithoutATerminalShowsItsFailureInABox) {
  env_["QUIRE_NO_DIALOG"] = std::nullopt;
  folder_.write("letter.txt", "Dear reader, this is not an issue.\n");
  const std::vector<std::string> no_terminal = {"/bin/sh", "-c", "exec \"$0\" \"$@\" </dev/null",
                                                QUIRE_OPEN_BIN, folder_.path("letter.txt")};
  {
    RunningProgram program(no_terminal, env_);
    const XWindow box = x_.window_titled("quire-open");
    ASSERT_NE(box, 0u) << "no message box" << program.errors();
    xdotool({"windowfocus", "--sync", id(box)});
    xdotool({"key", "Return"});
    EXPECT_EQ(program.wait_exit(), 2);
    EXPECT_NE(program.errors().find("quire-open: " + folder_.path("letter.txt") + ": not a quire issue: "),
              std::string::npos)
        << program.errors();
  }
  env_["QUIRE_VIDEO"] = "headless";
  RunningProgram program(no_terminal, env_);
  EXPECT_EQ(program.wait_exit(), 2) << "a box waited for an answer";
}

}  // namespace
