// preview: the authoring loop's "show me". The manifest is built into a
// private temporary folder (mode 0700) and the result run at once in the
// window, with the environment quire-bind was given; when the reader ends,
// however it ends, the file and its folder are removed.
#pragma once

#include <string>
#include <vector>

#include "bind.h"

// Builds and runs. `reader_status` receives the reader's exit status (128 +
// the signal that ended it). Ctrl-C, SIGTERM, SIGHUP and SIGQUIT sent to
// quire-bind while the reader runs end the reader with SIGTERM, so that it
// cleans up, then remove the file and end quire-bind (reader_process.h).
// False with a reason when the issue cannot be built or run.
bool preview_command(const BuildRequest& request, int* reader_status, std::string* error,
                     std::vector<std::string>* warnings);
