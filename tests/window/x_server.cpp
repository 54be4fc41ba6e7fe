/*
 * Keeps one Xlib connection open for the object's lifetime and asks the server afresh on each
 * call, so no window state is cached between calls. Without a connection display_ stays null and
 * the other methods would hand that null to Xlib, so ok() has to hold before they are used. Window
 * lookups poll a walk of the tree below the root, and the await methods poll the matching plain
 * reader; both stop at a deadline of kPatienceSeconds. Requests on a window that has gone come
 * back as empty results, because the error handler lets the program carry on.
 */
#include "window/x_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

Display* as_display(void* d) { return static_cast<Display*>(d); }

// A failed request (a pixel outside the screen) must not end the test
// program; the call reports it instead.
int ignore_error(Display*, XErrorEvent*) { return 0; }

}  // namespace

// A server that has just seen many connections come and go may refuse the
// next one for a moment (EAGAIN): try again for a while.
XServer::XServer() : display_(nullptr) {
  // Set before connecting, and for the whole process: Xlib's default handler would exit on the
  // first protocol error.
  XSetErrorHandler(ignore_error);
  // With no DISPLAY, retrying could not help, so this gives up at once instead of waiting out the
  // deadline.
  if (!std::getenv("DISPLAY")) return;
  const auto deadline = Clock::now() + std::chrono::seconds(kPatienceSeconds);
  while (!(display_ = XOpenDisplay(nullptr)) && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

XServer::~XServer() {
  if (display_) XCloseDisplay(as_display(display_));
}

XWindow XServer::window_of(pid_t pid) {
  const auto deadline = Clock::now() + std::chrono::seconds(kPatienceSeconds);
  auto matches = [&](XWindow w) { return has_pid(w, pid); };
  while (Clock::now() < deadline) {
    // Two levels cover both cases: a bare window is a child of the root, a framed one a child of
    // its frame.
    if (XWindow w = find(DefaultRootWindow(as_display(display_)), matches, 2)) return w;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

XWindow XServer::window_titled(const std::string& want) {
  return window_matching([&](XWindow w) { return title(w) == want; });
}

XWindow XServer::window_titled_beginning(const std::string& start) {
  // rfind from position 0 can only match at the very start, so it tests a prefix without searching
  // the rest. An empty start matches windows with no title too.
  return window_matching([&](XWindow w) { return title(w).rfind(start, 0) == 0; });
}

XWindow XServer::window_matching(const std::function<bool(XWindow)>& matches) {
  const auto deadline = Clock::now() + std::chrono::seconds(kPatienceSeconds);
  while (Clock::now() < deadline) {
    if (XWindow w = find(DefaultRootWindow(as_display(display_)), matches, 2)) return w;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

Rgb XServer::pixel(XWindow w, int x, int y) {
  const std::vector<Rgb> one = image(w, x, y, 1, 1);
  return one.empty() ? kNoPixel : one[0];
}

Rgb XServer::await_pixel(XWindow w, int x, int y, Rgb want) {
  const auto deadline = Clock::now() + std::chrono::seconds(kPatienceSeconds);
  Rgb got = pixel(w, x, y);
  while (got != want && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    got = pixel(w, x, y);
  }
  return got;
}

std::vector<Rgb> XServer::image(XWindow w, int x, int y, int width, int height) {
  XImage* image = XGetImage(as_display(display_), w, x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  // The request fails as a whole if part of the rectangle is off the screen or the window is not
  // viewable; no partial rows are returned.
  if (!image) return {};
  std::vector<Rgb> pixels;
  pixels.reserve(static_cast<size_t>(width * height));
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) {
      const unsigned long p = XGetPixel(image, column, row);
      // Scales one colour field to 0..255 whatever the visual's depth. Mask 0xF800 gives shift 11
      // and mask 31, so a field of 16 becomes 16 * 255 / 31 = 131 and 31 becomes 255; an 8-bit
      // field comes through unchanged.
      auto channel = [p](unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) mask >>= 1, ++shift;
        return static_cast<uint8_t>(mask ? ((p >> shift) & mask) * 255 / mask : 0);
      };
      pixels.push_back(
          {channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask)});
    }
  XDestroyImage(image);
  return pixels;
}

std::vector<Rgb> XServer::await_image(XWindow w, int x, int y, int width, int height,
                                      const std::vector<Rgb>& want) {
  const auto deadline = Clock::now() + std::chrono::seconds(kPatienceSeconds);
  std::vector<Rgb> got = image(w, x, y, width, height);
  // An unreadable image is empty and so differs from a non-empty want: the loop keeps trying until
  // the window can be read.
  while (got != want && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    got = image(w, x, y, width, height);
  }
  return got;
}

void XServer::position(XWindow w, int* x, int* y) {
  Display* d = as_display(display_);
  Window child;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, x, y, &child);
}

std::string XServer::title(XWindow w) {
  Display* d = as_display(display_);
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  std::string text;
  // The length counts 32-bit units, so 1024 reads at most 4096 bytes. A missing property, or one
  // of another type, still returns Success but with no data, which gives an empty title.
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                         XInternAtom(d, "UTF8_STRING", False), &type, &format, &items, &after,
                         &data) == Success &&
      data)
    text.assign(reinterpret_cast<char*>(data), items);
  if (data) XFree(data);
  return text;
}

std::string XServer::await_title(XWindow w, const std::string& want) {
  const auto deadline = Clock::now() + std::chrono::seconds(kPatienceSeconds);
  std::string got = title(w);
  while (got != want && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    got = title(w);
  }
  return got;
}

std::vector<unsigned long> XServer::icon(XWindow w) {
  Display* d = as_display(display_);
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_ICON", False), 0, 1 << 20, False,
                         XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
      data && format == 32) {
    // Xlib hands 32-bit items over as longs.
    const unsigned long* longs = reinterpret_cast<const unsigned long*>(data);
    values.assign(longs, longs + items);
  }
  if (data) XFree(data);
  return values;
}

bool XServer::window_manager_running() {
  Display* d = as_display(display_);
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  const bool found =
      XGetWindowProperty(d, DefaultRootWindow(d),
                         XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                         XA_WINDOW, &type, &format, &items, &after, &data) == Success &&
      data && items == 1;
  if (data) XFree(data);
  return found;
}

void XServer::size(XWindow w, int* width, int* height) {
  XWindowAttributes attributes;
  XGetWindowAttributes(as_display(display_), w, &attributes);
  *width = attributes.width, *height = attributes.height;
}

void XServer::request_close(XWindow w) {
  Display* d = as_display(display_);
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = w;
  event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  XSendEvent(d, w, False, NoEventMask, &event);
  // XSendEvent only queues the request; unflushed, it could sit in the buffer while the caller
  // waits for the program to end.
  XFlush(d);
}

bool XServer::has_pid(XWindow w, pid_t pid) {
  Display* d = as_display(display_);
  // Looks the atom up without creating it: None means no client has named it yet, so no window can
  // carry a pid.
  const Atom wm_pid = XInternAtom(d, "_NET_WM_PID", True);
  if (wm_pid == None) return false;
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  const bool found =
      XGetWindowProperty(d, w, wm_pid, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                         &data) == Success &&
      data && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
  if (data) XFree(data);
  return found;
}

XWindow XServer::find(XWindow parent, const std::function<bool(XWindow)>& matches, int depth) {
  Display* d = as_display(display_);
  Window root, up, *children = nullptr;
  unsigned count = 0;
  // A window may vanish between being listed and being queried; that counts as no match and the
  // search goes on.
  if (!XQueryTree(d, parent, &root, &up, &children, &count)) return 0;
  XWindow found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes;
    // Viewable means that the window and all its ancestors are mapped, so one created but not yet
    // shown is passed over until a later poll. Siblings come bottom to top, so of several matches
    // the lowest in the stack wins.
    if (matches(children[i]) && XGetWindowAttributes(d, children[i], &attributes) &&
        attributes.map_state == IsViewable)
      found = children[i];
    // A window manager puts each window into a frame of its own.
    if (!found && depth > 1) found = find(children[i], matches, depth - 1);
  }
  if (children) XFree(children);
  return found;
}
