// The page's side of the window: emscripten builds only.
#include "host/sdl/page_bridge.h"

#include <SDL.h>
#include <emscripten.h>

#include <string>

namespace {

PageRequests pending;

bool anything_pending() { return pending.close || pending.relaid || pending.has_scaling; }

// Hands the browser its thread until the timeout or a wake-up. A wake-up
// comes from inside a call into the reader's module (a DOM event that SDL
// turns into one of its own), where the reader cannot go on: it is put off
// to a task of its own, after every listener of that event, SDL's among
// them, and the page's layout that the event may bring, have run. The
// reader goes on through the module's own guard for callbacks, which takes
// the exit of a run that ends there for what it is.
EM_JS(void, page_wait, (int timeout_ms), {
  Asyncify.handleSleep(function(wakeUp) {
    function done() {
      Module.quirePageWake = null;
      callUserCallback(wakeUp);
    }
    var timer = setTimeout(done, timeout_ms);
    Module.quirePageWake = function() {
      clearTimeout(timer);
      timer = setTimeout(done, 0);
    };
  });
});

EM_JS(void, wake_page_wait, (void), {
  if (Module.quirePageWake) Module.quirePageWake();
});

// The canvas box in device pixels, rounded: 1279.98 CSS pixels at a ratio
// of 1 are the 1280 the page meant.
EM_JS(void, fit_canvas, (int* size), {
  var canvas = Module.canvas;
  if (canvas && canvas.getBoundingClientRect) {
    var box = canvas.getBoundingClientRect();
    var ratio = window.devicePixelRatio || 1;
    var width = Math.max(1, Math.round(box.width * ratio));
    var height = Math.max(1, Math.round(box.height * ratio));
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
  }
  HEAP32[size >> 2] = canvas ? canvas.width : 0;
  HEAP32[(size >> 2) + 1] = canvas ? canvas.height : 0;
});

EM_JS(void, page_view_changed, (void), {
  if (typeof Module.quireViewChanged === 'function') Module.quireViewChanged();
});

EM_JS(int, page_title, (const char* title), {
  if (typeof Module.quireTitle !== 'function') return 0;
  Module.quireTitle(UTF8ToString(title));
  return 1;
});

int wake_on_event(void*, SDL_Event*) {
  wake_page_wait();
  return 0;
}

}  // namespace

// What the page calls, by these names, on the reader's module. Texts it
// hands over go through quire_argument's buffer (quire-run.js's argument()).
extern "C" {

constexpr int kArgumentCapacity = 64;
EMSCRIPTEN_KEEPALIVE char* quire_argument() {
  static char argument[kArgumentCapacity];
  return argument;
}

EMSCRIPTEN_KEEPALIVE void quire_page_close() {
  pending.close = true;
  wake_page_wait();
}

EMSCRIPTEN_KEEPALIVE void quire_page_relaid() {
  pending.relaid = true;
  wake_page_wait();
}

// `name`: sharp, integer or smooth, as QUIRE_SCALING takes them.
EMSCRIPTEN_KEEPALIVE void quire_page_set_scaling(const char* name) {
  std::string warning;
  pending.scaling = scaling_setting(name, &warning);
  pending.has_scaling = true;
  wake_page_wait();
}

}  // extern "C"

void wait_for_window_event(int timeout_ms) {
  SDL_PumpEvents();
  if (timeout_ms <= 0 || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || anything_pending()) return;
  // SDL forgets its watchers when its event loop stops (a window closed),
  // so the one that ends this wait is set again for each.
  SDL_DelEventWatch(wake_on_event, nullptr);
  SDL_AddEventWatch(wake_on_event, nullptr);
  page_wait(timeout_ms);
}

void wake_for_page() { wake_page_wait(); }

void tell_page_view_changed() { page_view_changed(); }

bool in_page() { return true; }

bool fit_canvas_to_page(int* width, int* height) {
  int size[2] = {0, 0};
  fit_canvas(size);
  *width = size[0];
  *height = size[1];
  return size[0] > 0 && size[1] > 0;
}

PageRequests take_page_requests() {
  const PageRequests taken = pending;
  pending = PageRequests{};
  return taken;
}

bool show_title_in_page(const std::string& title) { return page_title(title.c_str()) != 0; }
