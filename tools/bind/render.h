// render: every screen of a bound issue as pictures, for an author to see
// the whole issue at a glance. The issue is checked and bound onto the
// reader here in memory, as quire-open binds it (the program the file
// carries, for whatever system, is never run), and that reader is run
// without a window, with input scripts that visit every section and page
// and open every item button (photos and texts that go on); the screens it
// shows are kept as PNG files beside an index.html contact sheet. The
// start-up and farewell pictures, which the reader shows while it takes no
// input, are painted the way the reader paints them.
#pragma once

#include <string>
#include <vector>

struct RenderedScreen {
  enum Kind { kStartup, kFarewell, kPage, kPhoto, kTextReader } kind;
  std::string file;     // PNG name inside the folder
  int section = -1;     // page, photo, text reader
  int page = -1;
  char letter = 0;      // photo and text reader: the Alt letter that opens it
  int reader_page = 0;  // text reader: 0 for the first page
};

struct RenderReport {
  std::vector<RenderedScreen> screens;
  // Lines the reader printed beyond its start-up notice, with where.
  std::vector<std::string> messages;
  // Pages that no key and no tab reaches (beyond W).
  std::vector<std::string> notes;
};

const char* screen_kind_name(RenderedScreen::Kind kind);

// A run takes well under a second; one that goes on waits for input its
// script cannot give (a reader that never reads the mouse, say).
constexpr int kRenderTimeLimitSeconds = 30;

struct RenderRequest {
  std::string file;
  std::string dir;
  std::string reader;  // --reader: the reader to show it on, "" for the one here
  int time_limit_seconds = kRenderTimeLimitSeconds;
};

// Renders FILE into DIR, a new or empty folder filled whole or not at all
// (output_folder.h): the PNGs, index.html and screens.tsv (file, kind,
// section, page letter, Alt letter, reader page: one line a screen). Each
// run of the reader is limited to `time_limit_seconds` (then ended with
// SIGTERM, and SIGKILL if it will not go) and keeps its temporary files in
// a private folder that is removed afterwards. False with a reason when
// FILE holds no sound issue or a run of the reader fails.
bool render_command(const RenderRequest& request, RenderReport* report, std::string* error);
