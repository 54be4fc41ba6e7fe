// The window of a reader that runs in a web page, and what the page and the
// window say to each other beyond SDL's events. The page lays the canvas
// out and may ask the window to look at it again, to scale otherwise, or to
// close; the window waits for input without polling, so a reader left
// alone costs the browser nothing. page_bridge_web.cpp is the page's side,
// page_bridge_none.cpp what every other system does: a desktop window's
// wait, and no page to ask anything.
#pragma once

#include <string>

#include "host/sdl/screen_geometry.h"

// Waits up to timeout_ms for an SDL event or a request of the page. In a
// page the wait hands the browser its thread and ends at the event itself
// (SDL's own wait would wake every millisecond there to look).
void wait_for_window_event(int timeout_ms);

// Whether the window is a canvas in a web page. Its size is then counted in
// the canvas's own pixels, which are the screen's: SDL's count of CSS
// pixels times the device pixel ratio is cut to a whole number of CSS
// pixels first, and 1280 device pixels at a ratio of 1.5 became 1279.
bool in_page();

// Makes the canvas's drawing buffer as many device pixels as its box in the
// page covers, rounded, and gives that size. False outside a page.
bool fit_canvas_to_page(int* width, int* height);

// What the page asked for since the last call.
struct PageRequests {
  bool close = false;        // end the run, as closing the window does
  bool relaid = false;       // the canvas was laid out anew: fit and draw again
  bool has_scaling = false;  // scale the screen as `scaling` says from now on
  Scaling scaling = Scaling::kSharp;
};
PageRequests take_page_requests();

// The page gave the reader something to do (a place to go to, a key): a
// wait for input ends at once. Web pages only.
void wake_for_page();

// The reader has settled with another place or text (PlaceWalker's
// settled()): the page reads them afresh, once the reader waits.
void tell_page_view_changed();

// Hands the window's title to the page, which shows it where it belongs
// (the document's title, or beside an issue embedded in another page).
// False where no page takes it: SDL sets it on the window then.
bool show_title_in_page(const std::string& title);
