// Run-time services: exit routines and the end of the run, the time of day,
// temporary files, console messages and the program's own path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// Exit statuses of the run.
constexpr int kExitDone = 1;     // Esc, the usage text, the host's quit
constexpr int kExitFailure = 2;  // a failure the reader reports and ends on
constexpr int kExitHost = 3;     // the host could not run

// Registers a routine run at the end of the run (last registered first).
// At most 32 routines; further ones are refused (false).
bool register_exit_routine(void (*routine)());

// Ends the run: runs the exit routines, deletes every temporary file still
// on disk, lets the host close its window, then ends the process.
[[noreturn]] void exit_program(int status);

// Prints the message as it stands and ends the run with the failure status:
// the way every failure of the reader ends.
[[noreturn]] void fail_run(const char* message);

// What exit_program does last. The default ends the process; tests install
// one that throws ProgramExit so a case can watch a failure end the run.
using ExitTerminator = void (*)(int status);
void set_exit_terminator(ExitTerminator terminator);

struct ProgramExit {
  int status;
};
[[noreturn]] void throw_program_exit(int status);

// The time of day with a millisecond part (from the host's clock).
struct TimeOfDay {
  int32_t seconds = 0;       // whole seconds since the epoch
  int16_t milliseconds = 0;  // 0..999
};
void time_of_day(TimeOfDay* now);

// Temporary files: a fresh unique, unpredictable name in the system's
// temporary folder, whose file is created at once, readable only by the
// user, and deleted at the end of the run if it is still there.
constexpr size_t kTempNameCapacity = 4096;
bool make_temp_name(char* name, size_t capacity);

// A stream that is closed on every way out, failures included.
struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<FILE, FileCloser>;

// Deletes a file; a temporary file deleted here is no longer tracked.
// Returns true when the file was removed.
bool delete_file(const char* name);

// Opens a file as std::fopen does, with the same modes. Paths are UTF-8 on
// every system, and every file the reader and its hosts open is opened
// here: a file opened so can still be deleted while it is open, so no way
// out of the run leaves a temporary file behind because it was in use.
std::FILE* open_file(const char* path, const char* mode);

// An environment variable's value as UTF-8 text; empty when it is not set.
std::string environment_text(const char* name);

// Formatted print to standard output, flushed at once. The last lines are
// kept so that a window can show why a run failed.
void console_print(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string console_recent_output();

// A path that opens the running executable: the one the operating system
// gives for it, falling back to argument 0. An executable that no longer
// stands under that path (run from a memory file, or deleted or replaced
// since it started) is opened through /proc/self/exe itself on Linux.
std::string running_executable_path(const char* argv0);

// The running executable's file name, for titles and screenshot names: the
// name a memory file was given, and a deleted file's name, without the
// kernel's additions. Empty when the system does not tell.
std::string running_executable_name();

// Deletes the temporary files on the system's requests to end the process
// too: SIGTERM and SIGHUP, or on Windows the console's control events.
void install_termination_cleanup();

// Forget exit routines, temporary names and console lines (tests). Deletes
// tracked temporary files that still exist.
void runtime_reset();
