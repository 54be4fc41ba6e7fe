#include "host/headless/headless_host.h"

#include <cstdio>

#include "host/common/place_walker.h"
#include "host/common/preview_link.h"
#include "host/common/screen_text.h"
#include "host/common/snapshot.h"
#include "platform/runtime.h"

HeadlessHost::HeadlessHost(std::vector<ScriptStep> steps) : player_(std::move(steps), this) {}

// A walk to QUIRE_AT's place goes first; the script then plays from there.
void HeadlessHost::input_empty() {
  if (place_walker().input_empty()) return;
  preview_link().tell_place(reader_place);
  player_.input_empty();
}

void HeadlessHost::snap(const std::string& path) {
  std::string error;
  if (!write_snapshot(path.c_str(), &error)) std::fprintf(stderr, "quire: snap: %s\n", error.c_str());
}

void HeadlessHost::text(const std::string& path) {
  std::string error;
  if (!write_screen_text(path.c_str(), &error)) std::fprintf(stderr, "quire: text: %s\n", error.c_str());
}

void HeadlessHost::quit() { exit_program(kExitDone); }

// Nothing more will ever be typed: the run ends as by quit.
void HeadlessHost::finished() { exit_program(kExitDone); }
