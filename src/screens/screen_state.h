// What the screens keep between calls, in one record: the button table of
// the screen on display and the counts each screen leaves in it, the click
// being tracked, the page on display of every section, and the viewer on
// top. `screens = {}` is the state at program start.
#pragma once

#include <cstdint>

#include "container/records.h"

constexpr int kButtonTableSize = 64;

struct ButtonEntry {
  int16_t x1, y1, x2, y2;  // edges, inclusive
  int16_t mask;            // mouse buttons that may activate it
};

// Clicks completed while the cursor was hidden (kept, never acted upon):
// x in x1, y in y1, the button state in mask.
constexpr int kPendingClickCapacity = 4;

// A press being watched for its release.
struct ClickTracker {
  int16_t last_buttons = 0;  // as the driver last reported it
  int16_t poll_divider = 0;
  int16_t press_pending = 0;
  // The press: state (updated while further buttons change), and where and
  // when the first button went down.
  int16_t press_buttons = 0;
  int16_t press_x = 0, press_y = 0;
  int32_t press_seconds = 0;
  int16_t press_milliseconds = 0;
};

// viewer_mode values.
constexpr int16_t kTextReaderMode = 1;
constexpr int16_t kPhotoViewerMode = 2;

struct ScreenState {
  ButtonEntry button_table[kButtonTableSize] = {};
  // Entries 0 .. button_count - 1 belong to the current screen. Refused
  // registrations are counted too, so it may exceed the table; the hit test
  // never looks past the last entry.
  int16_t button_count = 0;
  ButtonEntry pending_clicks[kPendingClickCapacity] = {};
  int16_t pending_click_count = 0;
  ClickTracker click_tracker;

  // Buttons registered by the section screen: its tabs, then overflowing
  // texts. The page screen numbers on from there.
  int16_t section_button_count = 0;

  // The current page of each section, kept across section changes.
  int16_t current_page[kMaxSections] = {};
  // Buttons registered by the page screen: its tabs, then item buttons.
  int16_t page_button_count = 0;
  // The page's item buttons in letter order (Alt-A is item button 0).
  int16_t item_button_count = 0;
  int16_t item_button_number[kMaxItems] = {};  // its ButtonTable number
  int16_t item_button_item[kMaxItems] = {};    // its item's index in the page

  int16_t viewer_mode = 0;  // the viewer on top, kept after leaving it
  int16_t viewer_item_button = 0;  // the item button that opened it
  int16_t viewer_done = 0;  // set by a viewer button: the viewer ends
  int32_t text_page_count = 0;
  int32_t text_page = 0;  // the text reader's page on screen, from 0
};

extern ScreenState screens;
