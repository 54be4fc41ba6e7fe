/*
 * Drives a Windows program under wine from a test: a background thread runs it to its end while
 * the test sends keys through xdotool and reads the files the program writes. The thread passes on
 * the process id as soon as it is told one, but its result may be read only after the join. A run
 * is ended once, by finish(), kill() or the destructor.
 */
#include "windows/wine_window.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>

#include "objects.h"
#include "windows/wine.h"

void xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"/usr/bin/xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  int status = run_process(argv).status;
  // Up to 21 runs in all with 50 ms between them, so about a second of waiting before the test
  // fails.
  for (int attempt = 0; status != 0 && attempt < 20; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    status = run_process(argv).status;
  }
  ASSERT_EQ(status, 0) << "xdotool " << args[0];
}

std::vector<uint8_t> bytes_so_far(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string error;
  read_whole_file(path, &bytes, &error);
  return bytes;
}

std::string read_text(const std::string& path) {
  const std::vector<uint8_t> bytes = bytes_so_far(path);
  return std::string(bytes.begin(), bytes.end());
}

bool png_written(const std::string& path) {
  return eventually([&] {
    const std::vector<uint8_t> got = bytes_so_far(path);
    // A PNG ends in a 12-byte chunk: 4 bytes of length, the type IEND, 4 of checksum. The type
    // therefore stands 8 to 4 bytes before the end.
    return got.size() > 12 && std::string(got.end() - 8, got.end() - 4) == "IEND";
  });
}

WindowRun::WindowRun(const E2eFolder& folder, const std::string& program, const Environment& env,
                     const std::vector<std::string>& args)
    : shots_(folder.path("shots")) {
  // Each run starts at the cover, never where an earlier case left it.
  Environment all = {{"QUIRE_VIDEO", "window"}, {"QUIRE_SCALE", "1"}, {"QUIRE_HOLD_MS", "0"},
                     {"QUIRE_RESUME", "0"}, {"QUIRE_SHOTDIR", "shots"}};
  all.insert(all.end(), env.begin(), env.end());
  RunOptions options;
  options.cwd = folder.path();
  options.started = [this](pid_t pid) { pid_ = pid; };
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  // Everything but `this` is copied into the lambda, since the constructor's locals are gone while
  // the thread still runs.
  runner_ = std::thread([this, argv, all, options] { result_ = run_under_wine(argv, all, options); });
}

WindowRun::~WindowRun() {
  if (runner_.joinable()) kill();
}

XWindow WindowRun::window(XServer& x) {
  if (!eventually([this] { return pid_ != 0; })) return 0;
  return x.window_of(pid_);
}

ProcessResult WindowRun::finish() {
  runner_.join();
  return result_;
}

ProcessResult WindowRun::kill() {
  // A pid of 0 would signal the test's own process group.
  if (pid_ != 0) ::kill(pid_, SIGKILL);
  return finish();
}

bool WindowRun::screenshot_is(const std::vector<uint8_t>& want, const std::string& stem) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kPatienceSeconds);
  while (std::chrono::steady_clock::now() < deadline) {
    char name[32];
    std::snprintf(name, sizeof name, "-%05d.png", ++screenshots_);
    const std::string path = shots_ + "/" + stem + name;
    xdotool({"key", "F12"});
    if (png_written(path) && bytes_so_far(path) == want) return true;
  }
  return false;
}
