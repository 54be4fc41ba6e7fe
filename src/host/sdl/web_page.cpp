// What the web page around the reader may ask of it (only the web build has
// this file): the screen's text and the reader's place once it has settled,
// a walk to a place, and a key pressed on the page's own controls. The page
// calls these from its script between the reader's waits, directly (never
// through ccall, page_bridge_web.cpp's quire_argument says why).
#include <emscripten.h>

#include <string>

#include "host/common/key_table.h"
#include "host/common/place_walker.h"
#include "host/common/places.h"
#include "host/common/screen_text.h"
#include "host/sdl/page_bridge.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace {

const char* viewer_name(PlaceViewer viewer) {
  switch (viewer) {
    case PlaceViewer::kTextReader: return "text";
    case PlaceViewer::kPhoto: return "photo";
    case PlaceViewer::kPages: break;
  }
  return "pages";
}

void append_string(const std::string& text, std::string* json) {
  *json += '"';
  append_json_string(text, json);
  *json += '"';
}

}  // namespace

extern "C" {

// Counts the reader's settlings with another place or text on screen.
EMSCRIPTEN_KEEPALIVE unsigned quire_view_generation() {
  return static_cast<unsigned>(place_walker().settled());
}

// The view as JSON: the screen's size, the place (empty before the first
// screen), its announcement, the sections, whether a walk goes on, and the
// runs of text (screen_text_json). Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* quire_view() {
  static std::string json;
  const ReaderPlace& r = reader_place;
  json = "{\"width\":" + std::to_string(video.width) + ",\"height\":" + std::to_string(video.height);
  json += ",\"place\":";
  append_string(r.shown ? format_place(place_of(r)) : "", &json);
  json += ",\"said\":";
  append_string(r.shown ? place_announcement(r) : "", &json);
  json += std::string(",\"viewer\":\"") + viewer_name(r.viewer) + "\"";
  json += ",\"section\":" + std::to_string(r.section) + ",\"page\":" + std::to_string(r.page);
  json += ",\"stamp\":" + std::to_string(r.issue_stamp);
  json += std::string(",\"walking\":") + (place_walker().walking() ? "true" : "false");
  json += ",\"sections\":[";
  for (int s = 0; s < r.section_count; ++s) {
    if (s > 0) json += ",";
    json += "{\"label\":";
    append_string(section_label(r, s), &json);
    json += ",\"pages\":" + std::to_string(r.page_count[s]) + "}";
  }
  json += "],\"runs\":" + screen_text_json(screen_text_runs()) + "}";
  return json.c_str();
}

// Takes the reader to a place (places.h); 0 when the text names none.
EMSCRIPTEN_KEEPALIVE int quire_go_to(const char* name) {
  Place place;
  if (!name || !parse_place(name, &place)) return 0;
  place_walker().go_to(place);
  wake_for_page();
  return 1;
}

// Presses and releases a key, as the input script names it, once the
// reader has settled (PlaceWalker::press); 0 for none.
EMSCRIPTEN_KEEPALIVE int quire_key(const char* name) {
  KeyEvent key;
  std::string error;
  if (!name || !parse_key_name(name, &key, &error) || !place_walker().press(key)) return 0;
  wake_for_page();
  return 1;
}

}  // extern "C"
