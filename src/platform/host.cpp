#include "platform/host.h"

#include "platform/runtime.h"

namespace {

// Until a host is set: no screen, no input, and a clock that stands still.
// A reader waiting for input here would wait forever, so it ends the run as
// a host's quit does.
class NoHost final : public Host {
 public:
  void video_changed() override {}
  void mode_switching(int, int) override {}
  void pump_input() override {}
  void input_empty() override { exit_program(kExitDone); }
  int64_t clock_ms() override { return 0; }
  void shutdown(int, const char*) override {}
};

NoHost no_host;
Host* current = &no_host;

}  // namespace

Host& host() { return *current; }
void set_host(Host* h) { current = h ? h : &no_host; }
