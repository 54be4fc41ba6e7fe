// The X server side of the window tests: finding a program's window,
// reading the colours it shows, and asking it to close as a window manager
// would. Kept apart so that Xlib's macros stay out of the tests.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

  // The viewable top-level window whose _NET_WM_PID is pid (inside its
  // frame when a window manager has framed it); 0 if none appears in time.
  XWindow window_of(pid_t pid);
  // The same for a window titled `title` (a message box has no pid on it),
  // or whose title begins with it.
  XWindow window_titled(const std::string& title);
  XWindow window_titled_beginning(const std::string& start);

  // The colour the window shows at (x, y), kNoPixel if it cannot be read.
  Rgb pixel(XWindow w, int x, int y);
  // Waits until the window shows `want` at (x, y); what it showed last.
  Rgb await_pixel(XWindow w, int x, int y, Rgb want);

  // Every pixel of the window's (x, y, width, height), row after row;
  // empty if it cannot be read. Waits until it shows `want`.
  std::vector<Rgb> image(XWindow w, int x, int y, int width, int height);
  std::vector<Rgb> await_image(XWindow w, int x, int y, int width, int height,
                               const std::vector<Rgb>& want);

  void size(XWindow w, int* width, int* height);
  // Where the window's top-left corner is on the screen.
  void position(XWindow w, int* x, int* y);
  // _NET_WM_NAME; waits until it reads `want`, and gives what it read last.
  std::string title(XWindow w);
  std::string await_title(XWindow w, const std::string& want);
  // _NET_WM_ICON as the window set it: width, height, then ARGB pixels.
  std::vector<unsigned long> icon(XWindow w);
  // A window manager has announced itself on the root window.
  bool window_manager_running();
  // Sends WM_DELETE_WINDOW, as the close button of a window manager.
  void request_close(XWindow w);

 private:
  // A viewable window below `parent`, `depth` levels down at most, that
  // `matches`.
  XWindow find(XWindow parent, const std::function<bool(XWindow)>& matches, int depth);
  bool has_pid(XWindow w, pid_t pid);
  // The first viewable top-level window that `matches`, waiting for one.
  XWindow window_matching(const std::function<bool(XWindow)>& matches);
  void* display_;
};
