// The X server side of the window tests: finding a program's window,
// reading the colours it shows, and asking it to close as a window manager
// would. Kept apart so that Xlib's macros stay out of the tests.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>

using Rgb = std::array<uint8_t, 3>;
using XWindow = unsigned long;

// How long anything may take before a case gives up: generous, since it
// only bounds a hang.
constexpr int kPatienceSeconds = 20;

// What pixel() gives for a pixel it cannot read.
constexpr Rgb kNoPixel = {1, 2, 3};

class XServer {
 public:
  XServer();  // the server DISPLAY names
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  bool ok() const { return display_ != nullptr; }

  // The viewable top-level window whose _NET_WM_PID is pid; 0 if none
  // appears in time.
  XWindow window_of(pid_t pid);

  // The colour the window shows at (x, y), kNoPixel if it cannot be read.
  Rgb pixel(XWindow w, int x, int y);
  // Waits until the window shows `want` at (x, y); what it showed last.
  Rgb await_pixel(XWindow w, int x, int y, Rgb want);

  void size(XWindow w, int* width, int* height);

  // Sends WM_DELETE_WINDOW, as the close button of a window manager.
  void request_close(XWindow w);

 private:
  XWindow find(XWindow parent, pid_t pid);
  void* display_;
};
