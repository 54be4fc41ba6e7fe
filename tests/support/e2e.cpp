/*
 * Starts the real programs as child processes for the tests, collects what they print and how they
 * end, and patches bound readers at byte level. A folder object writes the manifest and script,
 * binds a reader and runs it through run_process, which forks, reads both pipes to their end and
 * only then reaps the child. A held run does the same on a second thread while the test thread
 * steers the reader through two FIFOs. Forking and saving a patched reader share one process-wide
 * lock. Most failures are reported as non-fatal test failures, so callers go on with whatever
 * value came back.
 */
#include "support/e2e.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "convert/gif_file.h"
#include "objects.h"
#include "stamp_patch.h"
#include "web/web_twin.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;  // user and group nobody

// Sanitizer settings for every child: a report ends the run at once with a
// status of its own. Given after any the caller set, so these win.
const char* const kSanitizerOptions[][2] = {
    {"ASAN_OPTIONS", "halt_on_error=1:exitcode=86:abort_on_error=0"},
    {"UBSAN_OPTIONS", "halt_on_error=1:exitcode=86:print_stacktrace=1"},
    {"LSAN_OPTIONS", "exitcode=86"},
};

// Builds the child's environment in layers: this process's variables without QUIRE_*, then the
// sanitizer settings, then the caller's changes. Being last, a change that names ASAN_OPTIONS
// replaces the whole merged value, and of two changes with one name the later holds.
std::vector<std::string> environment_for(const Environment& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "QUIRE_", 6) != 0) env.emplace_back(*e);
  for (const auto& option : kSanitizerOptions) {
    const std::string prefix = std::string(option[0]) + "=";
    auto it = std::find_if(env.begin(), env.end(),
                           [&](const std::string& v) { return v.rfind(prefix, 0) == 0; });
    if (it == env.end())
      env.push_back(prefix + option[1]);
    else
      *it += std::string(":") + option[1];
  }
  for (const auto& change : changes) {
    // Named copies rather than a structured binding: clang 14 cannot capture one.
    const std::string& name = change.first;
    const std::string& value = change.second;
    // Matching up to and including the "=" keeps QUIRE_SCALE from removing a longer name that
    // begins the same way.
    std::erase_if(env, [&](const std::string& v) { return v.rfind(name + "=", 0) == 0; });
    if (!value.empty()) env.push_back(name + "=" + value);
  }
  return env;
}

// Held while a file that may be run is written, and while a child is
// forked: a child forked while such a file is open for writing would hold
// that descriptor until it runs, and running the file fails then ("text
// file busy") in whichever thread starts it.
std::mutex& writing_or_forking() {
  // A local static is built on first use, and the language makes that safe when several threads
  // arrive together.
  static std::mutex lock;
  return lock;
}

// In a child: every signal at its default and none held, whatever the test
// runner ignores or holds.
void signals_as_at_start() {
  // Needed because execve keeps ignored signals ignored and the signal mask as it was. The loop
  // also tries SIGKILL and SIGSTOP, whose refusal is harmless.
  for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Makes the null-terminated array execve wants. The pointers lead into `strings`, which must
// outlive the result and stay unchanged. Callers build it before the fork, so the child need not
// allocate memory that another thread's lock may guard.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

std::string sanitizer_line(const std::string& err) {
  size_t start = 0;
  while (start < err.size()) {
    size_t end = err.find('\n', start);
    // A last line without a newline runs to the end of the text; start then becomes size + 1 and
    // ends the loop.
    if (end == std::string::npos) end = err.size();
    const std::string line = err.substr(start, end - start);
    if (line.find("Sanitizer") != std::string::npos || line.find("runtime error:") != std::string::npos)
      return line;
    start = end + 1;
  }
  return "";
}

pid_t start_job(const std::vector<std::string>& argv, const Environment& env) {
  std::vector<std::string> args = argv, vars = environment_for(env);
  std::vector<char*> arg_ptrs = pointers(args), env_ptrs = pointers(vars);
  std::unique_lock<std::mutex> no_writes(writing_or_forking());
  const pid_t pid = fork();
  if (pid == 0) {
    signals_as_at_start();
    // Child and parent both set the group, because either may run first after the fork: the child
    // must have it before execve, and the caller may signal -pid as soon as this returns.
    setpgid(0, 0);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    execve(arg_ptrs[0], arg_ptrs.data(), env_ptrs.data());
    // _exit rather than exit, so that the copy of the test program runs no exit handlers and
    // flushes no inherited buffers.
    _exit(127);
  }
  // Its own group before any signal is sent to it.
  if (pid > 0) setpgid(pid, pid);
  else ADD_FAILURE() << "fork: " << std::strerror(errno);
  return pid;
}

ProcessResult run_process(const std::vector<std::string>& argv, const Environment& env,
                          const std::string& cwd) {
  RunOptions options;
  options.cwd = cwd;
  return run_process(argv, env, options);
}

ProcessResult run_process(const std::vector<std::string>& argv, const Environment& env,
                          const RunOptions& options) {
  ProcessResult result;
  std::vector<std::string> args = argv, vars = environment_for(env);
  std::vector<char*> arg_ptrs = pointers(args), env_ptrs = pointers(vars);
  int out_pipe[2], err_pipe[2];
  // Close-on-exec keeps these ends out of programs that other threads start meanwhile; a stray
  // copy of a writing end would hold back the end of file awaited below. The dup2 copies on 1 and
  // 2 do not carry the flag.
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return result;
  }
  // Closed before the fork, so the child has no reading end either and its first write already
  // finds the pipe broken.
  if (options.output_closed) {
    close(out_pipe[0]);
    out_pipe[0] = -1;
  }
  std::unique_lock<std::mutex> no_writes(writing_or_forking());
  const pid_t pid = fork();
  if (pid == 0) {
    signals_as_at_start();
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    // Entered before the privileges are dropped, since mkdtemp makes folders that only their owner
    // can enter. The statuses 126, 125 and 127 tell apart a failed chdir, a failed change of user
    // and a failed execve.
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    // The order matters: after setuid the process no longer has the right to change its groups.
    if (options.unprivileged && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
      _exit(125);
    execve(arg_ptrs[0], arg_ptrs.data(), env_ptrs.data());
    _exit(127);
  }
  no_writes.unlock();
  // The parent must give up its own writing ends, or read would never report the end of the
  // output.
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (options.started) options.started(pid);
  // poll skips entries with a negative descriptor, which is how a closed pipe, or output_closed's
  // missing one, drops out.
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(options.time_limit_ms);
  int open_pipes = options.output_closed ? 1 : 2;
  bool killed = false;
  // Both pipes are read side by side, because a child blocked on one full pipe would never finish
  // the other. The loop ends when the pipes close, not when the child exits.
  while (open_pipes > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 && !killed) {
      // Killing the child closes its ends of the pipes, so the loop goes on and still gathers what
      // was written before.
      kill(pid, SIGKILL);
      killed = true;
    }
    if (poll(fds, 2, killed ? 1000 : static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      // POLLHUP can come while data is still waiting; reading goes on until read returns 0.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by SIGKILL, signal 9, gives 128 + 9 = 137, as in a shell.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (killed) ADD_FAILURE() << argv[0] << " did not end and was killed";
  const std::string report = sanitizer_line(result.err);
  // Either sign is enough: a report may come without status 86, and the status without a line that
  // sanitizer_line knows.
  if (!report.empty() || result.status == kSanitizerExitStatus)
    ADD_FAILURE() << argv[0] << " ended with status " << result.status
                  << " and a sanitizer report: " << report << "\n" << result.err;
  return result;
}

std::string quire_path() { return QUIRE_BIN; }
std::string stripped_quire_path() { return QUIRE_STRIPPED_BIN; }
std::string quire_bind_path() { return QUIRE_BIND_BIN; }
std::vector<uint8_t> file_bytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(read_whole_file(path, &bytes, &error)) << error;
  return bytes;
}

E2eFolder::E2eFolder() {
  std::string name = (fs::temp_directory_path() / "quire-e2e-XXXXXX").string();
  // mkdtemp overwrites the XXXXXX in place, hence the writable string.
  if (!mkdtemp(name.data())) ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
  root_ = name;
}

E2eFolder::~E2eFolder() {
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(root_, ec);
}

std::string E2eFolder::path(const std::string& name) const {
  return name.empty() ? root_ : root_ + "/" + name;
}

void E2eFolder::write(const std::string& name, const std::string& bytes) const {
  const fs::path file = path(name);
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  EXPECT_TRUE(out.good()) << "cannot write " << file;
}

void E2eFolder::copy(const std::string& source, const std::string& name) const {
  const fs::path file = path(name);
  fs::create_directories(file.parent_path());
  std::error_code ec;
  fs::copy_file(source, file, fs::copy_options::overwrite_existing, ec);
  EXPECT_FALSE(ec) << "cannot copy " << source << ": " << ec.message();
}

void E2eFolder::write_gif(const std::string& name) const {
  std::vector<uint8_t> indexes;
  // x + y runs from 0 to 78, so (x + y) / 5 runs from 0 to 15: each colour gets one diagonal band
  // and none repeats.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) indexes.push_back(static_cast<uint8_t>((x + y) / 5 % 16));
  std::vector<convert::Rgb> colours;
  for (int i = 0; i < 16; ++i)
    colours.push_back({static_cast<uint8_t>(i * 17), static_cast<uint8_t>(255 - i * 17), static_cast<uint8_t>(i * 5)});
  const std::vector<uint8_t> gif = convert::write_gif(40, 40, indexes, colours);
  write(name, std::string(gif.begin(), gif.end()));
}

ProcessResult E2eFolder::bind(const std::string& manifest, const std::string& reader,
                              const std::vector<std::string>& options) const {
  // Every bind in a folder overwrites the same issue.toml; the readers stay apart only if their
  // names differ.
  write("issue.toml", manifest);
  std::vector<std::string> argv = {quire_bind_path(), "build", path("issue.toml"), "-o", path(reader),
                                   "--reader", quire_path()};
  argv.insert(argv.end(), options.begin(), options.end());
  return run_process(argv);
}

std::string E2eFolder::bind_or_fail(const std::string& manifest, const std::string& reader,
                                    const std::vector<std::string>& options) const {
  const ProcessResult r = bind(manifest, reader, options);
  EXPECT_EQ(r.status, 0) << "quire-bind build: " << r.err;
  return path(reader);
}

Environment E2eFolder::reader_environment(const std::string& script,
                                          const Environment& env) const {
  Environment all = {{"QUIRE_VIDEO", "headless"}};
  if (!script.empty()) {
    write("script.txt", script);
    all.emplace_back("QUIRE_SCRIPT", path("script.txt"));
  }
  // The caller's entries come last, so environment_for lets them override the headless default and
  // the script.
  all.insert(all.end(), env.begin(), env.end());
  return all;
}

ProcessResult E2eFolder::run_reader(const std::string& reader, const std::string& script,
                                    const std::vector<std::string>& args,
                                    const Environment& env) const {
  std::vector<std::string> argv = {reader};
  argv.insert(argv.end(), args.begin(), args.end());
  const Environment all = reader_environment(script, env);
  const WebTwin twin(root_);
  const ProcessResult result = run_process(argv, all, root_);
  twin.expect_same_run(argv, all, result);
  return result;
}

HeldRun::HeldRun(const E2eFolder& folder, const std::string& reader, const std::string& script,
                 const Environment& env)
    : first_(folder.path("hold-1.fifo")), second_(folder.path("hold-2.fifo")) {
  EXPECT_EQ(mkfifo(first_.c_str(), 0600), 0) << std::strerror(errno);
  EXPECT_EQ(mkfifo(second_.c_str(), 0600), 0) << std::strerror(errno);
  std::string held = script;
  const size_t at = held.find("hold\n");
  EXPECT_NE(at, std::string::npos) << "no hold in the script";
  // Only the first "hold" line is replaced; its five characters include the newline.
  if (at != std::string::npos) held.replace(at, 5, "snap " + first_ + "\nsnap " + second_ + "\n");
  RunOptions options;
  options.cwd = folder.path();
  options.started = [this](pid_t pid) { pid_ = pid; };
  // Made here, on the test's thread, so script.txt is written before the run begins.
  const Environment all = folder.reader_environment(held, env);
  // Captures copies, since the constructor's parameters and locals may be gone while the thread
  // still runs. pid() gives 0 until the started callback has stored the child's pid.
  runner_ = std::thread([this, reader, all, options] {
    result_ = run_process({reader}, all, options);
    ended_ = true;
  });
}

HeldRun::~HeldRun() {
  // Destroying a thread that was not joined would end the whole test program.
  if (!finished_) finish();
}

// Reads a FIFO that the reader may not have opened yet to its end: the
// writer's close, or the end of the run.
bool HeldRun::drain(const std::string& fifo) {
  // Without O_NONBLOCK this open would wait for a writer, for ever if the reader died first. Once
  // it is open, the reader's own open for writing can succeed.
  const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool written = false;
  for (;;) {
    pollfd p = {fd, POLLIN, 0};
    // The 50 ms limit paces the loop while no writer has come and lets it notice ended_.
    poll(&p, 1, 50);
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      written = true;
      continue;
    }
    // 0 with POLLHUP: a writer came and went. Without one yet, read gives 0
    // too, so go on waiting unless the run is over.
    if ((p.revents & POLLHUP) || (written && n == 0) || ended_) break;
  }
  close(fd);
  return written;
}

bool HeldRun::wait_at_hold() {
  // Tells finish() that the first FIFO has been dealt with, even if the reader never reached it.
  held_ = true;
  const bool reached = drain(first_);
  EXPECT_TRUE(reached) << "the reader ended before the hold";
  return reached;
}

ProcessResult HeldRun::finish() {
  finished_ = true;
  // A test that never waited at the hold leaves the reader stuck on the first FIFO, so that one is
  // released before the second.
  if (!held_) drain(first_);
  while (!ended_) drain(second_);
  // result_ is written by the runner thread, so it may be read only after the join. Call this
  // once: joining a second time throws.
  runner_.join();
  unlink(first_.c_str());
  unlink(second_.c_str());
  return result_;
}

PngImage E2eFolder::snapshot(const std::string& name) const {
  PngImage image;
  EXPECT_TRUE(read_png(path(name), &image)) << "no snapshot " << name;
  return image;
}

BoundReaderFile::BoundReaderFile(const std::string& path) : path_(path) {
  std::string error;
  EXPECT_TRUE(read_whole_file(path, &bytes_, &error)) << error;
  EXPECT_TRUE(find_stamp_block(bytes_, &stamp_at_, &error)) << error;
}

uint32_t BoundReaderFile::header_offset() const {
  // Read afresh from the bytes each time, so a patch to the stamp block takes effect at once.
  return read_stamped_block(bytes_, stamp_at_).block.header_offset;
}

IssueHeader BoundReaderFile::header() const {
  IssueHeader h{};
  // When the offset leaves no room for a whole header, the result is all zeros instead of a read
  // past the end.
  if (header_offset() + sizeof h <= bytes_.size())
    std::memcpy(&h, bytes_.data() + header_offset(), sizeof h);
  return h;
}

uint64_t BoundReaderFile::section_at(int s, size_t field_offset) const {
  // Widened to 64 bits first, so a table offset patched to near 4 GiB does not wrap round to the
  // start of the file.
  return uint64_t{header().section_table_offset} + sizeof(SectionRecord) * s + field_offset;
}

uint64_t BoundReaderFile::page_at(int s, int p, size_t field_offset) const {
  // Every section owns kMaxPages consecutive records, whether used or not, so page (2, 3) is
  // record 2 * kMaxPages + 3.
  return uint64_t{header().page_table_offset} + sizeof(PageRecord) * (s * kMaxPages + p) +
         field_offset;
}

// at() throws std::out_of_range past the end, so patching cannot lengthen the file; append() does
// that.
void BoundReaderFile::put_byte(uint64_t at, uint8_t value) { bytes_.at(at) = value; }

void BoundReaderFile::put_word(uint64_t at, int16_t value) {
  // Low byte first: 0x1234 is stored as 34h, 12h, and -1 as FFh, FFh.
  for (int i = 0; i < 2; ++i) put_byte(at + i, static_cast<uint8_t>(value >> (8 * i)));
}

void BoundReaderFile::put_dword(uint64_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) put_byte(at + i, static_cast<uint8_t>(value >> (8 * i)));
}

void BoundReaderFile::put_header_word(size_t field_offset, int16_t value) {
  put_word(header_offset() + field_offset, value);
}

void BoundReaderFile::put_header_dword(size_t field_offset, uint32_t value) {
  put_dword(header_offset() + field_offset, value);
}

// Adding at the end moves nothing, so offsets already stored in the records stay right.
uint32_t BoundReaderFile::append(const std::vector<uint8_t>& bytes) {
  const auto at = static_cast<uint32_t>(bytes_.size());
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return at;
}

void BoundReaderFile::cut(uint64_t size) {
  // The stamp block must survive, because header_offset() and restamping read it; a size beyond
  // the file changes nothing.
  if (size < stamp_at_ + sizeof(StampedBlock)) size = stamp_at_ + sizeof(StampedBlock);
  if (size < bytes_.size()) bytes_.resize(size);
}

void BoundReaderFile::save_as(const std::string& path, bool restamp_block) {
  // Must follow the last patch and precede the write. Passing false leaves stamp_crc as it is,
  // even if the block was changed.
  if (restamp_block) restamp(&bytes_, stamp_at_);
  std::string error;
  std::lock_guard<std::mutex> no_forks(writing_or_forking());
  EXPECT_TRUE(write_file_atomically(path, bytes_, true, &error)) << error;
}
