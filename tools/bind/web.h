// web: a folder of static files that shows a bound issue in a web page. The
// page, the web reader (quire.js, quire.wasm) and the issue file go into the
// folder, and the page opens the issue by itself; any static file server
// serves it. Without an issue the page alone is written, and a reader drops
// an issue file on it.
#pragma once

#include <string>

// The web reader's folder as make web leaves it: `web` beside quire-bind.
std::string default_web_reader_dir();

// web [ISSUE] -o DIR [--reader WEB_READER_DIR]
struct WebArguments {
  std::string issue, out, reader;
};
// False when the command line is not one of that form.
bool parse_web_arguments(int argc, char** argv, WebArguments* args);

// Writes the page and the reader from `reader_dir` (default: beside
// quire-bind) into `out`, and the issue, when `issue` names one, under its
// own file name. False with a reason when `issue` holds no issue, the
// reader's files are missing, or a file cannot be written.
bool web_command(const WebArguments& args, std::string* error);

// Places the issue's file name in the page, where the page looks for the
// issue it opens by itself. False when the page has no place for it.
bool name_issue_in_page(std::string* page, const std::string& issue_name);
