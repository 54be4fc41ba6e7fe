// The web reader's place for the page's scripts: quire-bind serve's page
// opens a rebuilt issue where the reader stood.
#include <emscripten.h>

#include <string>

#include "host/common/places.h"

// Where the reader stands, as places are named ("4B", "5A-a7"); "" before
// its first screen. The text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quire_place() {
  static std::string text;
  text = reader_place.shown ? format_place(place_of(reader_place)) : "";
  return text.c_str();
}
