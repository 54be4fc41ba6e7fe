// A window with no page around it: every system but the web's.
#include "host/sdl/page_bridge.h"

#include <SDL.h>

void wait_for_window_event(int timeout_ms) { SDL_WaitEventTimeout(nullptr, timeout_ms); }

bool in_page() { return false; }

bool fit_canvas_to_page(int*, int*) { return false; }

PageRequests take_page_requests() { return {}; }

bool show_title_in_page(const std::string&) { return false; }

void tell_page_view_changed() {}
