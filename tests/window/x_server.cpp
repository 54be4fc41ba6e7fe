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
  XSetErrorHandler(ignore_error);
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
  while (Clock::now() < deadline) {
    if (XWindow w = find(DefaultRootWindow(as_display(display_)), pid)) return w;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

Rgb XServer::pixel(XWindow w, int x, int y) {
  XImage* image = XGetImage(as_display(display_), w, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return kNoPixel;
  const unsigned long p = XGetPixel(image, 0, 0);
  auto channel = [p](unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++shift;
    return static_cast<uint8_t>(mask ? ((p >> shift) & mask) * 255 / mask : 0);
  };
  Rgb rgb = {channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask)};
  XDestroyImage(image);
  return rgb;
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
  XSendEvent(d, w, False, NoEventMask, &event);
  XFlush(d);
}

XWindow XServer::find(XWindow parent, pid_t pid) {
  Display* d = as_display(display_);
  const Atom wm_pid = XInternAtom(d, "_NET_WM_PID", True);
  if (wm_pid == None) return 0;
  Window root, up, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, parent, &root, &up, &children, &count)) return 0;
  XWindow found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, children[i], wm_pid, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        data && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(d, children[i], &attributes) && attributes.map_state == IsViewable)
        found = children[i];
    }
    if (data) XFree(data);
  }
  if (children) XFree(children);
  return found;
}
