// Placeholder until the window lands.
#include "host/sdl/sdl_host.h"

std::unique_ptr<Host> make_sdl_host(std::vector<ScriptStep>, std::string* error) {
  *error = "the window is not built yet";
  return nullptr;
}
