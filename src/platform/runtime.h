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

// Temporary files. Each file has a fresh, unique, unpredictable name, is
// created at once, readable only by the user, and is deleted at the end of
// the run if it is still there. On POSIX systems a run keeps them in a
// private folder of its own (quire-run-XXXXXX, mode 0700) in the system's
// temporary folder ($TMPDIR, else /tmp), made with its first file and
// removed with its last. On Windows they lie in the user's temporary folder
// and the system deletes them when the process ends, however it ends.
constexpr size_t kTempNameCapacity = 4096;

// A stream that is closed on every way out, failures included.
struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<FILE, FileCloser>;

enum class TempFileMade {
  kMade,
  kNoName,      // no name could be formed: 32 files at once, or too long for the buffer
  kNotCreated,  // the folder or the file could not be created
};

// Creates a temporary file, puts its name into `name` and the file, open for
// writing untranslated bytes, into *file: the stream written is the file
// that was made, never a file that took its name in between.
TempFileMade make_temp_file(char* name, size_t capacity, OwnedFile* file);

// make_temp_file, or the end of the run with the message that names what
// failed: "ERROR!  Can't make temporary file." when no name could be had,
// "Error opening temporary file!" when the file could not be created.
void make_temp_file_or_fail(char* name, size_t capacity, OwnedFile* file);

// Deletes a file; a temporary file deleted here is no longer tracked.
// Returns true when the file was removed.
bool delete_file(const char* name);

// Opens a file as std::fopen does, with the same modes. Paths are UTF-8 on
// every system, and every file the reader and its hosts open is opened
// here: a file opened so can still be deleted while it is open, so no way
// out of the run leaves a temporary file behind because it was in use.
std::FILE* open_file(const char* path, const char* mode);

// The whole of a small file of the user's, such as an input script or a
// setting: only a regular file, and only when it holds at most `limit`
// bytes. A FIFO, a device, a folder or a file that is too large is refused
// at once, never waited on and never read without end. False with the
// reason in `why` ("a FIFO, not a regular file", the system's words for a
// file that cannot be opened); `missing` tells that there is no such file.
bool read_small_file(const char* path, size_t limit, std::string* text, std::string* why,
                     bool* missing = nullptr);

// Files read at stated positions, such as the program file: a descriptor
// opened read-only (-1 when the file cannot be opened), which programs the
// run might start never inherit.
int open_read_descriptor(const char* path);
// Reads up to `size` bytes at `position`: the count read, 0 at the end of
// the file, -1 on a read error.
long read_descriptor_at(int descriptor, uint64_t position, void* into, size_t size);
// Moves the descriptor's own position: false when the file cannot seek.
bool seek_descriptor(int descriptor, int64_t position);
void close_descriptor(int descriptor);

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

// Has the system's requests to end the process delete the temporary files
// first. On POSIX systems SIGPIPE and SIGXFSZ are ignored, so that a write
// to a closed pipe or past the file-size limit fails and takes the reader's
// own error path, and every other signal that would end the process is
// caught (SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, ...); a signal ignored
// when the run began stays ignored. On Windows the console's control events
// are caught.
void install_termination_cleanup();

// Removes the temporary folders of runs that have ended without removing
// them (killed, or power lost): those of this user that no running reader
// holds. Called at start-up; Windows leaves no such folders.
void remove_abandoned_temp_folders();

// Deletes every temporary file of this run that is still on disk: what every
// end of the run does, and what a process that runs one case after another
// (tests, benchmarks, fuzz harnesses) does between them.
void delete_temp_files();
