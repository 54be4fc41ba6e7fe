// web: a folder of static files that shows an issue in a web page. The
// page, its scripts, the web reader (quire.js, quire.wasm) and the issue as
// a portable file (NAME.quire) go into the folder, and the page opens the
// issue by itself; any static file server serves it, quire-serve among
// them. Without an issue the page alone is written, and a reader drops an
// issue file on it. --embed writes what another page needs to hold an
// issue in a <quire-issue> element instead, with an example page. Every
// file gets precompressed copies beside it (NAME.gz, and NAME.br where
// quire-bind has brotli) where they are smaller.
#pragma once

#include <string>

// The web reader's folder as make web leaves it: `web` beside quire-bind.
std::string default_web_reader_dir();

// web [ISSUE] -o DIR [--embed] [--reader WEB_READER_DIR]
struct WebRequest {
  std::string issue;   // "": the page alone
  std::string out;
  std::string reader;  // "": default_web_reader_dir()
  bool embed = false;
};

// Writes the page (or the embedding files) and the web reader into the new
// or empty folder `out`, and the issue, when one is named, as a portable
// file under its own name (a Windows program's .exe given way to .quire,
// .quire added where it is missing). False with a reason when the issue
// file holds no issue, the web reader's files are missing, or the folder
// cannot be filled; then
// nothing is left behind.
bool web_command(const WebRequest& request, std::string* error);

// Places the issue's file name and size in the page, where the page looks
// for the issue it opens by itself. False when the page has no place for it.
bool name_issue_in_page(std::string* page, const std::string& issue_name, size_t issue_size);

// The example page of --embed: one <quire-issue> holding `issue_name`.
std::string embed_example_page(const std::string& issue_name);
