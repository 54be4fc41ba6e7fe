// Measures, in the real window on an X server, how long a photo of the demo
// issue takes to appear after a click on its thumbnail, and what a
// double-click on the thumbnail leaves on screen at several intervals
// between its two clicks. Prints figures; asserts nothing. Run it on a
// private server:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/window/measure_photo build/quire-demo
//
// Clicks go through xdotool, so each figure includes the few milliseconds
// xdotool needs to start; the first figure printed is that cost alone.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "window/x_server.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The demo's gallery: section 4, whose plasma photo sits at (320,266) with a
// size of 286x170. The points sampled lie inside the photo on screen and
// away from the pointer.
constexpr int kGalleryKeyX = 460, kGalleryKeyY = 350;
constexpr int kSamples[][2] = {{40, 40}, {600, 40}, {40, 440}, {600, 440}, {320, 100}};
constexpr int kRepeats = 10;

pid_t spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

int run(const std::vector<std::string>& args) {
  const pid_t pid = spawn(args);
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

using Grid = std::vector<Rgb>;

Grid sample(XServer& x, XWindow w) {
  Grid grid;
  for (const auto& p : kSamples) grid.push_back(x.pixel(w, p[0], p[1]));
  return grid;
}

// The photo is on screen when every sampled point has left both the page
// and the black of a fresh mode.
bool photo_shown(const Grid& now, const Grid& page) {
  for (size_t i = 0; i < now.size(); ++i)
    if (now[i] == page[i] || now[i] == Rgb{0, 0, 0}) return false;
  return true;
}

bool await(const std::function<bool()>& done, int patience_ms) {
  const auto start = Clock::now();
  while (ms_since(start) < patience_ms) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return false;
}

void print_figures(const char* what, std::vector<double> ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  std::printf("%s: median %.1f ms, min %.1f, max %.1f (%zu runs)\n", what, ms[ms.size() / 2],
              ms.front(), ms.back(), ms.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s BOUND_READER\n", argv[0]);
    return 2;
  }
  XServer x;
  if (!x.ok()) {
    std::fprintf(stderr, "no X server\n");
    return 2;
  }
  std::string config = (std::filesystem::temp_directory_path() / "quire-measure-XXXXXX").string();
  if (!mkdtemp(config.data())) return 2;
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("QUIRE_SCALE", "1", 1);
  setenv("QUIRE_NO_DIALOG", "1", 1);
  setenv("QUIRE_RESUME", "0", 1);  // the cover, where the figures are taken from
  const pid_t reader = spawn({argv[1]});
  const XWindow w = x.window_of(reader);
  if (!w) {
    std::fprintf(stderr, "no window\n");
    return 1;
  }
  run({"xdotool", "windowfocus", "--sync", std::to_string(w)});

  std::vector<double> xdotool_ms;
  for (int i = 0; i < kRepeats; ++i) {
    const auto start = Clock::now();
    run({"xdotool", "mousemove", "--window", std::to_string(w), std::to_string(kGalleryKeyX),
         std::to_string(kGalleryKeyY)});
    xdotool_ms.push_back(ms_since(start));
  }
  print_figures("xdotool alone", xdotool_ms);

  // The gallery: black left of its photos once it is drawn (the cover's
  // frame there is blue).
  std::this_thread::sleep_for(std::chrono::seconds(3));  // past the start-up hold
  run({"xdotool", "key", "4"});
  if (!await([&] { return x.pixel(w, 10, 250) == Rgb{0, 0, 0}; }, 5000)) {
    std::fprintf(stderr, "the gallery did not appear\n");
    return 1;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const Grid page = sample(x, w);

  std::vector<double> latency_ms, first_change_ms;
  for (int i = 0; i < kRepeats; ++i) {
    // xdotool lingers after its click, so the screen is watched meanwhile.
    const auto start = Clock::now();
    const pid_t click = spawn({"xdotool", "click", "1"});
    await([&] { return sample(x, w) != page; }, 10000);
    first_change_ms.push_back(ms_since(start));
    if (!await([&] { return photo_shown(sample(x, w), page); }, 10000)) {
      std::fprintf(stderr, "no photo after a click\n");
      return 1;
    }
    latency_ms.push_back(ms_since(start));
    waitpid(click, nullptr, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run({"xdotool", "key", "x"});
    await([&] { return sample(x, w) == page; }, 5000);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));  // past the click time
  }
  print_figures("click to the first change", first_change_ms);
  print_figures("click to photo", latency_ms);

  for (int interval_ms : {10, 40, 80, 120, 200, 300, 450}) {
    int left_open = 0;
    constexpr int kTries = 5;
    for (int i = 0; i < kTries; ++i) {
      run({"xdotool", "click", "--repeat", "2", "--delay", std::to_string(interval_ms), "1"});
      std::this_thread::sleep_for(std::chrono::milliseconds(1200));
      if (photo_shown(sample(x, w), page)) {
        ++left_open;
        run({"xdotool", "key", "x"});
      }
      await([&] { return sample(x, w) == page; }, 5000);
      std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    std::printf("double-click %d ms apart: photo left open %d of %d times\n", interval_ms,
                left_open, kTries);
  }
  kill(reader, SIGTERM);
  waitpid(reader, nullptr, 0);
  run({"rm", "-rf", config});
  return 0;
}
