// quire-open [--at PLACE] [FILE]: shows the issue in FILE on the reader
// installed here. The
// program part of FILE (whatever the sender bound the issue onto) is never
// executed; only its issue data is taken, checked and bound onto the local
// reader in memory, which then runs in place of this program.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bind.h"
#include "host/common/settings.h"
#include "memory_program.h"
#include "trusted_copy.h"

namespace {

constexpr int kShown = 0;         // --help, --version
constexpr int kNoSoundIssue = 2;  // FILE holds no issue that can be shown
constexpr int kCannotRun = 3;     // the reader here cannot be used

const char kHelp[] =
    "usage: quire-open [--at PLACE] [FILE]\n"
    "\n"
    "Shows the quire issue in FILE with the reader installed on this machine\n"
    "(without FILE, the demo issue installed beside quire-open).\n"
    "The program in FILE is never run: its issue is checked as `quire-bind\n"
    "inspect` checks it, bound onto the local reader in memory and shown there.\n"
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

// The demo issue installed beside this program: what the menu entry shows
// when it is started without a file.
std::string demo_beside_this_program() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  const std::filesystem::path demo = self.parent_path() / "quire-demo";
  return std::filesystem::is_regular_file(demo, ec) ? demo.string() : "";
}

std::string file_name_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.empty() ? "quire" : name;
}

}  // namespace

int main(int argc, char** argv) {
  std::string path;
  // --at PLACE goes first, and on to the reader, which judges the place.
  if (argc >= 3 && std::strcmp(argv[1], "--at") == 0 && argv[2][0] != '\0') {
    setenv("QUIRE_AT", argv[2], 1);
    argv[2] = argv[0];
    argv += 2;
    argc -= 2;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kHelp, stdout);
    std::fputs(settings_help_text().c_str(), stdout);
    return kShown;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("quire-open %s\n", QUIRE_VERSION);
    return kShown;
  }
  if (argc == 1) path = demo_beside_this_program();
  else if (argc == 2 && argv[1][0] != '-') path = argv[1];
  else if (argc == 3 && std::strcmp(argv[1], "--") == 0) path = argv[2];
  if (path.empty()) {
    std::fputs("usage: quire-open [--at PLACE] [FILE] (quire-open --help tells more)\n", stderr);
    return kNoSoundIssue;
  }

  std::vector<uint8_t> bound;
  std::string error;
  const OpenFailure failure = bind_onto_trusted_reader(path, default_reader_path(), &bound, &error);
  if (failure != OpenFailure::kNone) {
    std::fprintf(stderr, "quire-open: %s: %s\n", path.c_str(), error.c_str());
    return failure == OpenFailure::kLocal ? kCannotRun : kNoSoundIssue;
  }
  run_from_memory(bound, file_name_of(path), &error);
  std::fprintf(stderr, "quire-open: %s\n", error.c_str());
  return kCannotRun;
}
