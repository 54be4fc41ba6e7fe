// The run-time services every system shares: exit routines and the end of
// the run, the time of day and the console. What differs between systems
// lives in runtime_posix.cpp and runtime_windows.cpp (runtime_system.h).
#include "platform/runtime.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host.h"
#include "platform/machine.h"
#include "platform/runtime_system.h"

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
Host* current_host = &no_host;

constexpr RuntimeState& runtime = machine.runtime;
constexpr int kMaxExitRoutines = RuntimeState::kMaxExitRoutines;

void end_process(int status) { std::exit(status); }
ExitTerminator terminator = end_process;

constexpr size_t kRecentCapacity = RuntimeState::kRecentCapacity;

void remember_output(const char* text, size_t length) {
  char* const recent = runtime.recent;
  size_t& recent_length = runtime.recent_length;
  if (length >= kRecentCapacity) {
    text += length - (kRecentCapacity - 1);
    length = kRecentCapacity - 1;
  }
  if (recent_length + length >= kRecentCapacity) {
    size_t drop = recent_length + length - (kRecentCapacity - 1);
    std::memmove(recent, recent + drop, recent_length - drop);
    recent_length -= drop;
  }
  std::memcpy(recent + recent_length, text, length);
  recent_length += length;
}

}  // namespace

Host& host() { return *current_host; }
void set_host(Host* h) { current_host = h ? h : &no_host; }

bool register_exit_routine(void (*routine)()) {
  if (runtime.exit_routine_count == kMaxExitRoutines) return false;
  runtime.exit_routines[runtime.exit_routine_count++] = routine;
  return true;
}

void exit_program(int status) {
  if (!runtime.exiting) {
    runtime.exiting = true;
    while (runtime.exit_routine_count > 0) runtime.exit_routines[--runtime.exit_routine_count]();
    delete_temp_files();
    std::fflush(stdout);
    host().shutdown(status, console_recent_output().c_str());
    runtime.exiting = false;
  }
  terminator(status);
  std::_Exit(status);  // a terminator must not return
}

void fail_run(const char* message) {
  console_print("%s", message);
  exit_program(kExitFailure);
}

void set_exit_terminator(ExitTerminator t) { terminator = t ? t : end_process; }

void throw_program_exit(int status) { throw ProgramExit{status}; }

void time_of_day(TimeOfDay* now) {
  int64_t ms = host().clock_ms();
  now->seconds = static_cast<int32_t>(ms / 1000);
  now->milliseconds = static_cast<int16_t>(ms % 1000);
}

void make_temp_file_or_fail(char* name, size_t capacity, OwnedFile* file) {
  switch (make_temp_file(name, capacity, file)) {
    case TempFileMade::kMade: return;
    case TempFileMade::kNoName: fail_run("ERROR!  Can't make temporary file.\n");
    case TempFileMade::kNotCreated:
      // The reader's own line, and the host's with what to do about it.
      console_print("Error opening temporary file!\n");
      if (const std::string note = temp_failure_note(); !note.empty()) std::fprintf(stderr, "quire: %s\n", note.c_str());
      exit_program(kExitFailure);
  }
}

void console_print(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (length < 0) return;
  size_t n = std::min(static_cast<size_t>(length), sizeof buffer - 1);
  std::fwrite(buffer, 1, n, stdout);
  std::fflush(stdout);
  remember_output(buffer, n);
}

std::string console_recent_output() { return std::string(runtime.recent, runtime.recent_length); }

