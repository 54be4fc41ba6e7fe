// The real window under an X server (Xvfb): the probe program runs on the
// SDL host, real keys and clicks come from xdotool, and the window's pixels
// are read back from the server. Each case starts its own probe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/png_image.h"
#include "window/x_server.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How long anything may take before a case gives up: generous, since it
// only bounds a hang.
constexpr auto kPatience = std::chrono::seconds(kPatienceSeconds);

// Runs a program to its end; its exit status.
int run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// xdotool opens a connection each time; one refused by a busy server is
// tried again (it fails before it sends anything).
void xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"xdotool"};
  all.insert(all.end(), args.begin(), args.end());
  int status = run(all);
  for (int attempt = 0; status != 0 && attempt < 20; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    status = run(all);
  }
  ASSERT_EQ(status, 0) << "xdotool " << args[0];
}

// A running probe with its standard output and error read line by line.
class Probe {
 public:
  Probe(const std::string& start, const std::map<std::string, std::optional<std::string>>& env) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
      std::string kv = *e;
      size_t eq = kv.find('=');
      if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const auto& [name, value] : env) {
      if (value) vars[name] = *value;
      else vars.erase(name);
    }
    std::vector<std::string> flat;
    for (const auto& [name, value] : vars) flat.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& kv : flat) envp.push_back(kv.data());
    envp.push_back(nullptr);

    int out[2], err[2];
    EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(err, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::string path = WINDOW_PROBE;
    char* argv[] = {path.data(), const_cast<char*>(start.c_str()), nullptr};
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    out_ = out[0], err_ = err[0];
  }
  ~Probe() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(out_);
    close(err_);
  }

  pid_t pid() const { return pid_; }

  // Waits for a line of standard output that satisfies `match`, keeping
  // every line read on the way. False when none came in time.
  bool expect(const std::function<bool(const std::string&)>& match) {
    const auto deadline = Clock::now() + kPatience;
    for (;;) {
      while (seen_ < lines_.size())
        if (match(lines_[seen_++])) return true;
      if (!read_some(deadline)) return false;
    }
  }
  bool expect_line(const std::string& line) {
    return expect([&](const std::string& l) { return l == line; });
  }
  // The next line of standard output that starts with `prefix`.
  std::string next(const std::string& prefix) {
    std::string found;
    expect([&](const std::string& l) {
      if (l.compare(0, prefix.size(), prefix) != 0) return false;
      found = l;
      return true;
    });
    return found;
  }

  // Exit status, or -1 when it did not end in time.
  int wait_exit() {
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        while (read_some(Clock::now())) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

  const std::string& errors() {
    read_some(Clock::now());
    return err_text_;
  }
  std::string output() const {
    std::string all;
    for (const auto& l : lines_) all += l + "\n";
    return all;
  }

 private:
  // Reads what is there (waiting until the deadline for something).
  bool read_some(Clock::time_point deadline) {
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (poll(fds, 2, static_cast<int>(std::max<int64_t>(left.count(), 0))) <= 0) return false;
    char buffer[4096];
    bool got = false;
    if (fds[1].revents & POLLIN) {
      ssize_t n = read(err_, buffer, sizeof buffer);
      if (n > 0) err_text_.append(buffer, static_cast<size_t>(n));
      got = n > 0;
    }
    if (fds[0].revents & (POLLIN | POLLHUP)) {
      ssize_t n = read(out_, buffer, sizeof buffer);
      if (n > 0) {
        partial_.append(buffer, static_cast<size_t>(n));
        for (size_t nl; (nl = partial_.find('\n')) != std::string::npos;) {
          lines_.push_back(partial_.substr(0, nl));
          partial_.erase(0, nl + 1);
        }
        got = true;
      }
    }
    return got;
  }

  pid_t pid_ = -1;
  bool exited_ = false;
  int out_ = -1, err_ = -1;
  std::string partial_, err_text_;
  std::vector<std::string> lines_;
  size_t seen_ = 0;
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
    char pattern[] = "/tmp/quire-window-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    env_ = {{"QUIRE_SCALE", "1"},
            {"QUIRE_SHOTDIR", (dir_ / "shots").string()},
            {"QUIRE_HOLD_MS", "0"},
            {"QUIRE_NO_DIALOG", "1"},
            {"QUIRE_FULLSCREEN", std::nullopt},
            {"QUIRE_SCRIPT", std::nullopt}};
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
  std::map<std::string, std::optional<std::string>> env_;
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

TEST_F(WindowTest, NoDisplayEndsWithStatus3AndAHint) {
  env_["DISPLAY"] = std::nullopt;
  env_["WAYLAND_DISPLAY"] = std::nullopt;
  env_["SDL_VIDEODRIVER"] = "x11";
  Probe probe("tempfile", env_);
  const std::string temp = probe.next("temp ").substr(5);
  EXPECT_EQ(probe.wait_exit(), 3);
  EXPECT_NE(probe.errors().find("QUIRE_VIDEO=headless"), std::string::npos) << probe.errors();
  EXPECT_FALSE(temp.empty());
  EXPECT_FALSE(fs::exists(temp)) << "temporary file left behind";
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
  EXPECT_EQ(probe.next("key "), "key 122");
  xdotool({"key", "Escape"});
  EXPECT_EQ(probe.wait_exit(), 1);
}

}  // namespace
