// preview --watch: the authoring loop. The issue is built and opened in the
// window as preview opens it; then every change to the manifest or a file
// it names (file_watch.h: as an editor saves it, settled for a moment so
// that one save is one change) builds it again. A good build replaces the
// reader with one on the new issue, opened at the place the old one stood
// (the reader says where it stands over a link of its own, and QUIRE_AT
// takes the new one there, past a start-up picture shown without a hold);
// a build that fails leaves the last good issue open and says why, on the
// terminal and in the window's title. A first build that fails waits for a
// change. It ends when the reader ends by itself (Esc, closing the window),
// or as preview ends on Ctrl-C and the termination signals.
#pragma once

#include <string>

#include "bind.h"

// Runs until the reader ends by itself: `reader_status` is its exit status.
// Warnings and errors of each build, and the time from a save to the
// rebuilt issue on the screen, are printed on standard error as they come.
// False with a reason when the loop cannot run (no inotify, no reader).
bool preview_watch_command(const BuildRequest& request, int* reader_status, std::string* error);
