// quire-open's own ways on Linux: the reader beside it, the bound copy run
// from a memory file in place of this process, failures in an SDL message
// box when there is no terminal.
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "memory_program.h"
#include "open_command.h"
#include "opener_system.h"
#include "readers.h"

namespace {

bool setting_is(const char* name, const char* value) {
  const char* set = std::getenv(name);
  return set && std::strcmp(set, value) == 0;
}

// Started from a file manager or a menu, nothing of this process is a
// terminal: whatever it prints goes into a log nobody reads.
bool has_no_terminal() { return !isatty(STDIN_FILENO) && !isatty(STDOUT_FILENO) && !isatty(STDERR_FILENO); }

}  // namespace

std::string local_reader_path() { return default_reader_path(); }

std::string demo_beside_this_program() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  const std::filesystem::path demo = self.parent_path() / "quire-demo";
  return std::filesystem::is_regular_file(demo, ec) ? demo.string() : "";
}

std::string file_name_of(const std::string& path) {
  const std::string name = path.substr(path.find_last_of('/') + 1);
  return name.empty() ? "quire" : name;
}

void tell_failure(const std::string& file, const std::string& reason) {
  std::fprintf(stderr, "quire-open: %s: %s\n", file.c_str(), reason.c_str());
  if (!has_no_terminal() || setting_is("QUIRE_NO_DIALOG", "1") || setting_is("QUIRE_VIDEO", "headless"))
    return;
  // Shown without starting SDL's video: the box opens a display connection
  // of its own, and without a display it fails at once.
  const std::string text = file + "\n\ncannot be shown: " + reason;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "quire-open", text.c_str(), nullptr);
}

void hand_on_setting(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

int run_bound_reader(const std::vector<uint8_t>& image, const std::string& sent_name, std::string* error) {
  run_from_memory(image, sent_name, error);
  return -1;
}

int main(int argc, char** argv) { return open_command({argv + 1, argv + argc}); }
