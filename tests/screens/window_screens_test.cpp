// The real reader in a real window under an X server: xdotool clicks a
// page tab and a photo strip, and the reader's own F12 screenshots show
// what the clicks did.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "goldens.h"
#include "support/e2e.h"
#include "window/x_server.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr Rgb kWhite = {0xFF, 0xFF, 0xFF}, kBlack = {0, 0, 0};

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& extra_env) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("QUIRE_", 0) != 0) env.emplace_back(*e);
  env.insert(env.end(), extra_env.begin(), extra_env.end());
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  for (auto& v : env) envp.push_back(v.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

// Exit status of a spawned program; -1 when it has not ended in time.
int wait_for(pid_t pid, std::chrono::seconds patience) {
  const auto deadline = Clock::now() + patience;
  while (Clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

// xdotool, tried again when a busy server refuses its connection.
void xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"xdotool"};
  all.insert(all.end(), args.begin(), args.end());
  int status = -1;
  for (int attempt = 0; status != 0 && attempt < 20; ++attempt) {
    if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    status = wait_for(spawn(all, {}), std::chrono::seconds(kPatienceSeconds));
  }
  ASSERT_EQ(status, 0) << "xdotool " << args[0];
}

class WindowScreensTest : public ::testing::Test {
 protected:
  static XServer& server() {
    static XServer x;
    return x;
  }

  void SetUp() override {
    if (!server().ok()) {
      const char* display = std::getenv("DISPLAY");
      FAIL() << "cannot reach the X server " << (display ? display : "(no DISPLAY)")
             << ": run through run_under_xvfb.sh";
    }
    fs::create_directory(folder_.path("shots"));
  }

  // Presses F12 and returns the screenshot the reader writes for it.
  PngImage screenshot() {
    const size_t before = shots();
    xdotool({"key", "F12"});
    const auto deadline = Clock::now() + std::chrono::seconds(kPatienceSeconds);
    while (shots() == before && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::vector<fs::path> names;
    for (const auto& e : fs::directory_iterator(folder_.path("shots"))) names.push_back(e.path());
    std::sort(names.begin(), names.end());
    PngImage image;
    // The file is written whole before it is renamed into place, or read
    // again until it is complete.
    for (int attempt = 0; attempt < 50 && !names.empty() && !read_png(names.back(), &image);
         ++attempt)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return image;
  }

  size_t shots() const {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder_.path("shots"))) ++n;
    return n;
  }

  E2eFolder folder_;
};

TEST_F(WindowScreensTest, ClicksOnAPageTabAndAPhotoStrip) {
  folder_.write_gif("photo.gif");
  const std::string reader = folder_.bind_or_fail(
      "[[sections]]\nlabel = \"\"\n"
      "[[sections.pages]]\nrect = [0, 0, 622, 462]\ncolour = 15\n"
      "items = [{ kind = \"none\", x = 400, y = 300, width = 100, height = 50 }]\n"
      "[[sections.pages]]\nrect = [0, 0, 622, 462]\ncolour = 15\n"
      "items = [{ kind = \"void\", file = \"photo.gif\", x = 0, y = 0, width = 200, height = 10 "
      "}]\n");
  const pid_t pid =
      spawn({reader}, {"QUIRE_VIDEO=window", "QUIRE_SCALE=1", "QUIRE_HOLD_MS=0",
                       "QUIRE_NO_DIALOG=1", "QUIRE_SHOTDIR=" + folder_.path("shots")});
  ASSERT_GT(pid, 0);
  XServer& x = server();
  const XWindow w = x.window_of(pid);
  ASSERT_NE(w, 0u) << "no window";
  const std::string id = std::to_string(w);
  xdotool({"windowfocus", "--sync", id});
  int width = 0, height = 0;
  x.size(w, &width, &height);
  ASSERT_EQ(width, 640);  // at scale 1 window and screen pixels coincide
  ASSERT_EQ(height, 480);
  ASSERT_EQ(x.await_pixel(w, 623, 30, kWhite), kWhite) << "page A in front";

  // Tab B, clicked in the middle of its button.
  xdotool({"mousemove", "--window", id, "630", "50", "click", "1"});
  ASSERT_EQ(x.await_pixel(w, 623, 50, kWhite), kWhite) << "page B in front";
  const PngImage page_b = screenshot();
  EXPECT_TRUE(
      window_shows(kTwoPagesSecondCurrent, [&](int px, int py) { return page_b.index(px, py); }));

  // Page B's photo item is no higher than its strip. Clicked near the
  // corner, where the pointer keeps its place within a few pixels when the
  // photo screen's coordinates take over: the photo must stay up after the
  // click, until a key.
  xdotool({"mousemove", "--window", id, "4", "4", "click", "1"});
  // The photo leaves the last columns and rows of its screen black.
  ASSERT_EQ(x.await_pixel(w, 639, 479, kBlack), kBlack) << "the photo screen";
  const PngImage photo = screenshot();
  EXPECT_EQ(photo.width, 320);
  EXPECT_EQ(photo.height, 200);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(screenshot().width, 320) << "the photo closed by itself";

  xdotool({"key", "x"});
  ASSERT_EQ(x.await_pixel(w, 623, 50, kWhite), kWhite) << "back on page B";
  const PngImage back = screenshot();
  EXPECT_EQ(back.pixels, page_b.pixels) << "the page drawn again as it was";

  xdotool({"key", "Escape"});
  EXPECT_EQ(wait_for(pid, std::chrono::seconds(kPatienceSeconds)), 1);
}

}  // namespace
