// The quire executable: picks a host from the environment, then runs the
// reader on it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "host/common/place_walker.h"
#include "host/common/preview_link.h"
#include "host/headless/headless_host.h"
#include "host/sdl/sdl_host.h"
#include "platform/mouse_driver.h"
#include "platform/runtime.h"
#include "platform/text_layer.h"
#include "shell/reader.h"

int main(int argc, char** argv) {
  std::vector<ScriptStep> steps;
  std::string error;
  if (!load_script_from_environment(&steps, &error)) {
    std::fprintf(stderr, "quire: %s\n", error.c_str());
    return kExitHost;
  }
  const char* video = std::getenv("QUIRE_VIDEO");
  std::unique_ptr<Host> host;
  if (video && std::strcmp(video, "headless") == 0) {
    host = std::make_unique<HeadlessHost>(std::move(steps));
  } else if (!video || !*video || std::strcmp(video, "window") == 0) {
    host = make_sdl_host(std::move(steps), &error);
    if (!host) {
      std::fprintf(stderr, "quire: no window: %s (QUIRE_VIDEO=headless runs without one)\n",
                   error.c_str());
      return kExitHost;
    }
  } else {
    std::fprintf(stderr, "quire: QUIRE_VIDEO must be window or headless, not '%s'\n", video);
    return kExitHost;
  }
  set_host(host.get());
  preview_link().open_from_environment();
  mouse_driver_install(true);
  // QUIRE_AT=4B: the reader is taken to that place once it shows its first
  // screen (places.h says how places are named).
  if (const std::string at = environment_text("QUIRE_AT"); !at.empty()) {
    Place place;
    if (parse_place(at, &place))
      place_walker().go_to(place);
    else
      std::fprintf(stderr, "quire: QUIRE_AT: '%s' names no place (4, 4B, 4B-c, 5A-a7)\n", at.c_str());
  }
  // The text layer costs a little of every text drawn; =0 measures how much.
  if (environment_text("QUIRE_TEXT_LAYER") == "0") text_layer_enable(false);
  install_termination_cleanup();
  remove_abandoned_temp_folders();
  exit_program(reader_main(argc, argv));
}
