// The Windows reader in a real window: wine on a private X server (Xvfb),
// real keys and a click from xdotool. The reader's own F12 screenshots must
// equal the Linux reader's snapshots of the same screens byte for byte; the
// temporary files it extracts lie in wine's temporary folder while it runs
// and are gone after Esc, after the window is closed and after the process
// is killed; a failure in a window says why in a message box.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <thread>

#include "e2e/whole_issue_runs.h"
#include "window/x_server.h"
#include "windows/wine.h"
#include "windows/wine_window.h"

namespace {

class WindowUnderWineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.ok()) << "no X server (the test command runs these under Xvfb)";
    // Each case opens its window as the environment says, never as an
    // earlier case left it.
    std::filesystem::remove(remembered_window());
    demo_ = bind_whole_issue(kDemo, folder_, "windows", "demo.exe");
    ASSERT_FALSE(demo_.empty());
  }

  static std::string remembered_window() {
    return wine_user_folder() + "/AppData/Roaming/quire/window.ini";
  }

  const WholeIssueRun kDemo{"demo", "", {}, "", 1, ""};
  XServer x_;
  E2eFolder folder_;
  std::string demo_;
};

TEST_F(WindowUnderWineTest, KeysAClickAndAPhotoShowAsOnLinux) {
  // The same screens on the Linux reader, headless.
  E2eFolder linux_folder;
  const std::string linux_demo = bind_whole_issue(kDemo, linux_folder, "linux", "demo");
  const ProcessResult on_linux = linux_folder.run_reader(
      linux_demo, "key 1\nsnap 1.png\nclick 630 69\nsnap 2.png\nkey alt+a\nsnap 3.png\nkey esc\n"
                  "snap 4.png\nkey esc\n");
  ASSERT_EQ(on_linux.status, 1) << on_linux.err;

  WindowRun run(folder_, demo_);
  const XWindow w = run.window(x_);
  ASSERT_NE(w, 0u) << "no window";
  xdotool({"windowfocus", "--sync", std::to_string(w)});
  EXPECT_TRUE(eventually([] { return !reader_temp_files().empty(); }))
      << "no fonts extracted into " << wine_temp_folder();

  xdotool({"key", "1"});
  EXPECT_TRUE(run.screenshot_is(file_bytes(linux_folder.path("1.png")), "demo.exe")) << "section 1";
  xdotool({"mousemove", "--window", std::to_string(w), "630", "69", "click", "1"});  // page C's tab
  EXPECT_TRUE(run.screenshot_is(file_bytes(linux_folder.path("2.png")), "demo.exe")) << "page C";
  xdotool({"key", "alt+a"});
  EXPECT_TRUE(run.screenshot_is(file_bytes(linux_folder.path("3.png")), "demo.exe")) << "the photo";
  xdotool({"key", "Escape"});
  EXPECT_TRUE(run.screenshot_is(file_bytes(linux_folder.path("4.png")), "demo.exe")) << "back on page C";
  xdotool({"key", "Escape"});
  const ProcessResult r = run.finish();
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, "quire: a reader for one magazine issue.\r\n\r\n");
  EXPECT_EQ(reader_temp_files(), std::vector<std::string>{});
}

// The window's size and place are remembered in the user's application
// data folder.
TEST_F(WindowUnderWineTest, ClosingTheWindowEndsTheRunAndDeletesTheTemporaryFiles) {
  WindowRun run(folder_, demo_);
  const XWindow w = run.window(x_);
  ASSERT_NE(w, 0u) << "no window";
  ASSERT_TRUE(eventually([] { return !reader_temp_files().empty(); }));
  x_.request_close(w);
  const ProcessResult r = run.finish();
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(reader_temp_files(), std::vector<std::string>{});
  EXPECT_NE(read_text(remembered_window()).find("width = 640\r\nheight = 480\r\n"), std::string::npos)
      << read_text(remembered_window());
}

// The system deletes what a killed reader leaves: each file was made to go
// with its last handle.
TEST_F(WindowUnderWineTest, AKilledRunLeavesNoTemporaryFiles) {
  WindowRun run(folder_, demo_);
  ASSERT_NE(run.window(x_), 0u) << "no window";
  ASSERT_TRUE(eventually([] { return !reader_temp_files().empty(); }));
  EXPECT_EQ(run.kill().status, 128 + SIGKILL);
  EXPECT_TRUE(eventually([] { return reader_temp_files().empty(); }))
      << "left in " << wine_temp_folder();
}

// Without QUIRE_SHOTDIR a screenshot goes into "quire Screenshots" in the
// user's Pictures folder.
TEST_F(WindowUnderWineTest, AScreenshotGoesIntoThePicturesFolder) {
  const std::string folder = wine_user_folder() + "/Pictures/quire Screenshots";
  std::filesystem::remove_all(folder);
  WindowRun run(folder_, demo_, {{"QUIRE_SHOTDIR", ""}});
  const XWindow w = run.window(x_);
  ASSERT_NE(w, 0u) << "no window";
  xdotool({"windowfocus", "--sync", std::to_string(w)});
  xdotool({"key", "F12"});
  EXPECT_TRUE(png_written(folder + "/demo.exe-00001.png"));
  // The title names the file alone, as on Linux.
  EXPECT_EQ(x_.await_title(w, "saved demo.exe-00001.png"), "saved demo.exe-00001.png");
  x_.request_close(w);
  const ProcessResult r = run.finish();
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("\\Pictures\\quire Screenshots\\demo.exe-00001.png"), std::string::npos) << r.err;
  std::filesystem::remove_all(folder);
}

// A screenshot that cannot be saved says so in the title, where someone
// who pressed F12 looks: a GUI program's standard error goes nowhere.
TEST_F(WindowUnderWineTest, AScreenshotThatCannotBeSavedSaysSoInTheTitle) {
  folder_.write("blocker", "a file where the screenshots' folder would be made");
  WindowRun run(folder_, demo_, {{"QUIRE_SHOTDIR", "blocker\\shots"}});
  const XWindow w = run.window(x_);
  ASSERT_NE(w, 0u) << "no window";
  xdotool({"windowfocus", "--sync", std::to_string(w)});
  const std::string want = "screenshot not saved: cannot make the folder blocker\\shots: ";
  std::string title;
  EXPECT_TRUE(eventually([&] {
    xdotool({"key", "F12"});
    title = x_.title(w);
    return title.rfind(want, 0) == 0;
  })) << title;
  x_.request_close(w);
  EXPECT_EQ(run.finish().status, 1);
}

// Started from a file manager, a reader that fails has nobody reading its
// output: the box shows why, and the run ends once it is answered.
TEST_F(WindowUnderWineTest, AFailureShowsItsMessageInABox) {
  WindowRun run(folder_, windows_reader_path());
  const XWindow box = run.window(x_);
  ASSERT_NE(box, 0u) << "no message box";
  xdotool({"windowfocus", "--sync", std::to_string(box)});
  xdotool({"key", "Return"});
  const ProcessResult r = run.finish();
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("You have to add data for this to work right."), std::string::npos) << r.out;
}

// quire-open.exe, a GUI program, tells why a file cannot be shown in a box.
TEST_F(WindowUnderWineTest, TheOpenerShowsAFileWithoutAnIssueInABox) {
  folder_.write("letter.txt", "Dear reader, this is not an issue.\n");
  WindowRun run(folder_, windows_opener_path(), {}, {"letter.txt"});
  const XWindow box = run.window(x_);
  ASSERT_NE(box, 0u) << "no message box";
  EXPECT_EQ(x_.title(box), "quire-open");
  xdotool({"windowfocus", "--sync", std::to_string(box)});
  xdotool({"key", "Return"});
  const ProcessResult r = run.finish();
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("quire-open: letter.txt: not a quire issue: "), std::string::npos) << r.err;
}

// quire-open.exe ended from outside (here: killed) takes the reader it ran
// with it; what it could not delete then, the next quire-open.exe does.
TEST_F(WindowUnderWineTest, TheOpenersReaderEndsWithItAndLeavesNoCopy) {
  WindowRun run(folder_, windows_opener_path(), {}, {demo_});
  // The reader's window (the reader is a process of its own).
  const XWindow w = x_.window_titled("quire - demo.exe");
  ASSERT_NE(w, 0u) << "no window";
  ASSERT_TRUE(eventually([] { return !reader_temp_files().empty(); }));
  run.kill();
  EXPECT_TRUE(eventually([&] { return x_.title(w).empty(); })) << "the reader outlived quire-open.exe";
  const ProcessResult next = run_windows_reader(folder_, windows_opener_path(), "quit\n", {}, {demo_});
  EXPECT_EQ(next.status, 1) << next.err;
  EXPECT_EQ(reader_temp_files(), std::vector<std::string>{}) << "left in " << wine_temp_folder();
}

// A window that cannot be opened (here: no video driver of the name asked for)
// says so in a box as well, since nobody reads a GUI program's standard
// error.
TEST_F(WindowUnderWineTest, AWindowThatCannotOpenSaysWhyInABox) {
  WindowRun run(folder_, demo_, {{"SDL_VIDEODRIVER", "none-such"}});
  const XWindow box = run.window(x_);
  ASSERT_NE(box, 0u) << "no message box";
  EXPECT_EQ(x_.title(box), "demo.exe");
  xdotool({"windowfocus", "--sync", std::to_string(box)});
  xdotool({"key", "Return"});
  const ProcessResult r = run.finish();
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("quire: no window: "), std::string::npos) << r.err;
}

// With a window manager (the windows.managed test): the window opens where
// the last run left it, run after run. (The place was once taken as a
// frame's corner, and the window crept up and left by the frame's size with
// every start, until its title bar was off the screen.)
class ManagedWindowUnderWineTest : public WindowUnderWineTest {
 protected:
  void SetUp() override {
    WindowUnderWineTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(eventually([this] { return x_.window_manager_running(); }))
        << "no window manager (run with --window-manager)";
  }
};

TEST_F(ManagedWindowUnderWineTest, OpensWhereItWasLeftAtEveryStart) {
  std::string first_memory;
  int first_x = 0, first_y = 0;
  for (int start = 1; start <= 5; ++start) {
    WindowRun run(folder_, demo_);
    const XWindow w = run.window(x_);
    ASSERT_NE(w, 0u) << "no window at start " << start;
    // Where the window manager has put it once it no longer moves.
    int x = -1, y = -1, last_x = -2, last_y = -2;
    while (x != last_x || y != last_y) {
      last_x = x, last_y = y;
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      x_.position(w, &x, &y);
    }
    x_.request_close(w);
    const ProcessResult r = run.finish();
    ASSERT_EQ(r.status, 1) << r.err;
    const std::string memory = read_text(remembered_window());
    if (start == 1) {
      first_memory = memory, first_x = x, first_y = y;
      EXPECT_NE(memory.find("x = "), std::string::npos) << memory;
      continue;
    }
    EXPECT_EQ(memory, first_memory) << "start " << start;
    EXPECT_EQ(x, first_x) << "start " << start;
    EXPECT_EQ(y, first_y) << "start " << start;
  }
}

}  // namespace
