/*
 * Starts the probe, finds its window, and sends it fake input over a separate X connection. Key
 * and mouse answers are read from the probe's output through a pipe, while a resize is answered
 * when a chosen pixel changes colour. Each input follows a fixed idle wait and is timed from just
 * before it is sent. The first unanswered input ends the run and sets `problem`.
 */
#include "window/answers.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "window/programs.h"
#include "window/x_server.h"

namespace {

using Clock = std::chrono::steady_clock;

// Each try adds one key, one click and two resize times, so a full run gives 3, 3 and 6 figures.
constexpr int kTries = 3;
// Long past the point where a waiting window host sleeps its longest.
constexpr int kIdleMs = 3000;
// The limit for one wait, not for the whole run.
constexpr int kPatienceMs = 5000;
// The probe's screen is blue at the left edge; in a window made wider, the
// same point lies on the black bar beside the 4:3 picture.
constexpr int kEdgeX = 40, kEdgeY = 240;
// At 800x480 the 4:3 picture is 640 wide, which leaves 160 spare pixels, 80 on each side, so x =
// 40 falls on the bar.
constexpr Rgb kBlue = {0, 0, 0xAA}, kBlack = {0, 0, 0};
constexpr int kClickX = 200, kClickY = 120;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The probe's standard output, line by line.
class Lines {
 public:
  // Takes over the descriptor and closes it at the end.
  explicit Lines(int fd) : fd_(fd) {}
  ~Lines() { close(fd_); }
  // Waits for `line`; false when it did not come in time.
  bool await(const std::string& line) {
    const auto start = Clock::now();
    for (;;) {
      // Takes complete lines off the buffer and drops those that do not match; an unfinished line
      // stays for the next read. Lines after the match stay too, for the next call.
      for (size_t end; (end = buffer_.find('\n')) != std::string::npos;) {
        const std::string got = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        if (got == line) return true;
      }
      // Worked out again on each pass, so unrelated output cannot stretch the wait: after 4200 ms,
      // poll gets the remaining 800.
      const int left = kPatienceMs - static_cast<int>(ms_since(start));
      pollfd p{fd_, POLLIN, 0};
      if (left <= 0 || poll(&p, 1, left) <= 0) return false;
      char chunk[512];
      const ssize_t n = read(fd_, chunk, sizeof chunk);
      if (n <= 0) return false;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

 private:
  int fd_;
  std::string buffer_;
};

// Reads the pixel again and again without sleeping, so the time is only as fine as one read.
bool await_pixel(XServer& x, XWindow w, Rgb want) {
  const auto start = Clock::now();
  while (x.pixel(w, kEdgeX, kEdgeY) != want)
    if (ms_since(start) > kPatienceMs) return false;
  return true;
}

}  // namespace

AnswerFigures measure_answers(XServer& x, const std::string& probe, const std::string& scratch) {
  AnswerFigures figures;
  figures.idle_ms = kIdleMs;
  Display* display = XOpenDisplay(nullptr);
  int fd = -1;
  const pid_t pid = start_program({probe, "plain"},
                                  {{"QUIRE_SCALE", "1"},
                                   {"QUIRE_HOLD_MS", "0"},
                                   {"QUIRE_NO_DIALOG", "1"},
                                   {"QUIRE_SCRIPT", std::nullopt},
                                   {"QUIRE_SCALING", std::nullopt},
                                   {"XDG_CONFIG_HOME", scratch + "/probe-config"}},
                                  &fd);
  Lines lines(fd);
  // The window is looked up only after the probe says it is ready; 0 stands for a failure in any
  // of these steps.
  const XWindow w = pid > 0 && display && lines.await("ready") ? x.window_of(pid) : 0;
  int event = 0, error = 0, major = 0, minor = 0;
  if (!w || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
    figures.problem = !w ? "the probe's window did not appear" : "no XTEST extension";
    stop_program(pid);
    if (display) XCloseDisplay(display);
    return figures;
  }
  // Fake keys go to whichever window has the focus.
  XSetInputFocus(display, w, RevertToParent, CurrentTime);
  int root_x = 0, root_y = 0;
  Window child;
  // Fake motion takes root window coordinates, so the point inside the probe's window is converted
  // first.
  XTranslateCoordinates(display, w, DefaultRootWindow(display), kClickX, kClickY, &root_x,
                        &root_y, &child);
  XTestFakeMotionEvent(display, -1, root_x, root_y, CurrentTime);
  XSync(display, False);
  const std::string position = std::to_string(kClickX) + " " + std::to_string(kClickY);
  // Confirms that the pointer is in place before any click is timed.
  bool answered = lines.await("mouse 0 " + position);

  const KeyCode a = XKeysymToKeycode(display, XK_a);
  for (int i = 0; i < kTries && answered; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMs));
    auto start = Clock::now();
    XTestFakeKeyEvent(display, a, True, CurrentTime);
    XTestFakeKeyEvent(display, a, False, CurrentTime);
    XFlush(display);
    // 97 is the code of the letter a.
    answered = lines.await("key 97");
    figures.key_ms.push_back(ms_since(start));

    std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMs));
    start = Clock::now();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XFlush(display);
    // Once a wait has failed, the later waits of this try are skipped and the loop ends after it.
    answered = answered && lines.await("mouse 1 " + position);
    figures.click_ms.push_back(ms_since(start));
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    // The release is not timed, but its line is awaited so that the button is up before the next
    // input.
    answered = answered && lines.await("mouse 0 " + position);

    // Wider, then back: the edge turns black, then blue again.
    for (const bool wider : {true, false}) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMs));
      start = Clock::now();
      XResizeWindow(display, w, wider ? 800 : 640, 480);
      XFlush(display);
      answered = answered && await_pixel(x, w, wider ? kBlack : kBlue);
      figures.resize_ms.push_back(ms_since(start));
    }
  }
  if (!answered) figures.problem = "an input went unanswered";
  stop_program(pid);
  XCloseDisplay(display);
  return figures;
}
