// serve: the authoring loop in a browser. The issue is built and written
// with the web page and the web reader (as quire-bind web writes them) into
// a private folder, which a small HTTP server of our own serves on
// 127.0.0.1 only. Every save of the manifest or a file it names builds the
// issue again (rebuilds.h); a good build replaces the issue file and the
// server says so over an event stream (/quire-events, text/event-stream),
// on which the page's own script (quire-live.js) opens the issue again in
// place of the one being read, at the place the reader stood; a build that fails is said on the terminal
// and over the page, and the last good issue stays. Ctrl-C, SIGTERM, SIGHUP
// and SIGQUIT end it and remove the folder.
#pragma once

#include <string>

#include "bind.h"

struct ServeRequest {
  BuildRequest build;
  int port = 8000;     // 0: any free port
  std::string reader;  // the web reader's folder; "": default_web_reader_dir()
};

// Runs until a termination signal ends quire-bind. False with a reason when
// it cannot serve: the port is taken, no web reader, no inotify.
bool serve_command(const ServeRequest& request, std::string* error);
