// Windows programs in a real window: wine on the private X server of the
// window tests (Xvfb), driven by xdotool, watched through the server and
// through the files the programs write.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/e2e.h"
#include "window/x_server.h"

// Runs xdotool to its end; a connection refused by a busy server is tried
// again (it fails before it sends anything). Fails the test when it keeps
// failing.
void xdotool(const std::vector<std::string>& args);

// Waits until `holds` is true or patience runs out; whether it became true.
template <typename Condition>
bool eventually(Condition holds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kPatienceSeconds);
  while (!holds()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// What a file holds so far: nothing while it is not there.
std::vector<uint8_t> bytes_so_far(const std::string& path);
std::string read_text(const std::string& path);

// Waits until the PNG at `path` is written whole: its last chunk is in.
bool png_written(const std::string& path);

// A Windows program (a bound reader, quire-open.exe) running in a window in
// the background, at scale 1 (window pixels are the screen's), holding no
// picture, its screenshots in the folder's "shots".
class WindowRun {
 public:
  WindowRun(const E2eFolder& folder, const std::string& program, const Environment& env = {},
            const std::vector<std::string>& args = {});
  ~WindowRun();  // kills the program if it is still running

  // The program's window (or its message box), 0 when none shows in time.
  XWindow window(XServer& x);

  // The run's end.
  ProcessResult finish();
  ProcessResult kill();

  // Presses F12 until the newest screenshot, `stem`-NNNNN.png, is `want`:
  // the reader takes keys and clicks in its own time, and a screenshot
  // shows what it has drawn so far. False when patience ran out first.
  bool screenshot_is(const std::vector<uint8_t>& want, const std::string& stem);

 private:
  std::string shots_;
  std::atomic<pid_t> pid_{0};
  std::thread runner_;
  ProcessResult result_;
  int screenshots_ = 0;
};
