/*
 * Turns the command line into one run of the local reader and an exit status. The arguments yield
 * either a text to print or a path; the issue at that path is bound onto the reader in memory, and
 * the resulting image is handed to run_bound_reader. Each step that fails ends the command with
 * its own status, and the system-specific work is left to the functions of opener_system.h.
 */
#include "open_command.h"

#include <cstdio>
#include <cstring>

#include "host/common/settings.h"
#include "opener_system.h"
#include "trusted_copy.h"

namespace {

// The settings text is printed straight after this, so its last line has to stay the heading for
// them.
const char kHelp[] =
    "usage: quire-open [--at PLACE] [FILE]\n"
    "\n"
    "Shows the quire issue in FILE with the reader installed on this machine\n"
    "(without FILE, the demo issue installed beside quire-open).\n"
    "The program in FILE is never run: its issue is checked as `quire-bind\n"
    "inspect` checks it, bound onto the local reader and shown there.\n"
    "The reader's settings in the environment apply (below).\n"
    "\n"
    "  --at PLACE  open the issue at PLACE rather than where reading stopped:\n"
    "              4 (section 4), 4B (its page B), 4B-c (item C of the page\n"
    "              open), 5A-a7 (item A's text at its page 7); the reader's\n"
    "              QUIRE_AT\n"
    "  --help      show this text\n"
    "  --version   show the version\n"
    "\n"
    "Exit status: the reader's (1 after Esc or closing the window); 2 when FILE\n"
    "holds no issue that can be shown; 3 when the local reader cannot be run.\n"
    "\n"
    "The reader's settings:\n";

}  // namespace

int open_command(std::vector<std::string> arguments) {
  // --at PLACE goes first, and on to the reader, which judges the place.
  if (arguments.size() >= 2 && arguments[0] == "--at" && !arguments[1].empty()) {
    // The place travels through the environment, so it must be set before the reader is run.
    hand_on_setting("QUIRE_AT", arguments[1]);
    arguments.erase(arguments.begin(), arguments.begin() + 2);
  }
  if (arguments.size() == 1 && arguments[0] == "--help") {
    std::fputs(kHelp, stdout);
    std::fputs(settings_help_text().c_str(), stdout);
    return kShown;
  }
  if (arguments.size() == 1 && arguments[0] == "--version") {
    std::printf("quire-open %s\n", QUIRE_VERSION);
    return kShown;
  }
  std::string path;
  if (arguments.empty()) path = demo_beside_this_program();
  else if (arguments.size() == 1 && arguments[0][0] != '-') path = arguments[0];
  else if (arguments.size() == 2 && arguments[0] == "--") path = arguments[1];
  // Reached with an empty path when the demo is absent, an option is unknown, --at has no place or
  // there are too many arguments. A file whose name starts with a dash needs -- before it.
  if (path.empty()) {
    std::fputs("usage: quire-open [--at PLACE] [FILE] (quire-open --help tells more)\n", stderr);
    return kNoSoundIssue;
  }

  std::vector<uint8_t> bound;
  std::string error;
  const std::string reader = local_reader_path();
  const OpenFailure failure = bind_onto_trusted_reader(path, reader, &bound, &error);
  if (failure != OpenFailure::kNone) {
    tell_failure(path, error);
    return failure == OpenFailure::kLocal ? kCannotRun : kNoSoundIssue;
  }
  const int status = run_bound_reader(bound, file_name_of(path), &error);
  // On Linux a successful run replaces this process, so a return there means failure; on Windows
  // the reader's status comes back here.
  if (status >= 0) return status;
  tell_failure(path, error);
  return kCannotRun;
}
