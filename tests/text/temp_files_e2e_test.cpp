// The bound reader's temporary files (the extracted fonts and the text
// reader's spill file) are gone after every way the run can end: Esc, the
// window's close (the script's quit), a failure exit, a failed write, and
// the signals that end a process; what a killed run leaves goes at the next
// start-up.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/e2e.h"

namespace {

namespace fs = std::filesystem;

// Everything in the folder, the run's private folder and what it holds
// included.
std::vector<std::string> files_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names.push_back(fs::relative(entry.path(), folder));
  return names;
}

// Two font slots with files and a text that overflows its box, so Alt-A
// opens the text reader on it.
class TempFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(folder_.path("tmp"));
    std::string story = {'\xFE', '\x01', '\x01', '\xFE', '\x02', '\x00'};
    for (int i = 0; i < 3000; ++i) story += std::string("word") + '\0';
    folder_.write("story.qtext", story);
  }

  std::string bind(const std::string& slot0_file, const std::vector<std::string>& options = {}) {
    folder_.copy(slot0_file, "slot0.fon");
    folder_.copy(QUIRE_WINE_FONTS_DIR "/sserife.fon", "slot1.fon");
    return folder_.bind_or_fail(R"(
[[fonts]]
file = "slot0.fon"
options = "t'Courier'"

[[fonts]]
file = "slot1.fon"
options = "t'MS Sans Serif' h13"

[[sections]]
label = "0=TEXT"
rect = [0, 0, 622, 462]

[[sections.pages]]
rect = [0, 0, 622, 462]
colour = 7

[[sections.pages.items]]
kind = "text"
file = "story.qtext"
x = 20
y = 20
width = 200
height = 100
)",
                                "issue", options);
  }

  ProcessResult run(const std::string& script) {
    return folder_.run_reader(bind(QUIRE_WINE_FONTS_DIR "/coure.fon"), script, {},
                              {{"TMPDIR", tmp()}});
  }

  std::string tmp() const { return folder_.path("tmp"); }

  E2eFolder folder_;
};

TEST_F(TempFilesTest, EscAndTheWindowsClose) {
  struct Case {
    const char* name;
    const char* script;
  };
  const Case cases[] = {
      {"Esc in the text reader, then in the main loop",
       "key alt+a\nkey pgdn\nkey end\nsnap reader.png\nkey esc\nkey esc\n"},
      {"closed while the text reader is open", "key alt+a\nkey pgdn\nsnap reader.png\nquit\n"},
      {"closed on the page screen", "key alt+a\nsnap reader.png\nkey esc\nquit\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessResult result = run(c.script);
    EXPECT_EQ(result.status, 1) << result.out << result.err;
    // The text reader was open: its key bar is red.
    EXPECT_EQ(folder_.snapshot("reader.png").index(4, 4), 4);
    EXPECT_EQ(files_in(tmp()), std::vector<std::string>{});
  }
}

TEST_F(TempFilesTest, FailureExitAfterFontsWereExtracted) {
  // Slot 1 is extracted first; slot 0's file is no font library.
  const std::string reader = bind(folder_.path("story.qtext"), {"--allow-broken-fonts"});
  const ProcessResult result = folder_.run_reader(reader, "", {}, {{"TMPDIR", tmp()}});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.out.find("Unable to register fonts!  Returned -2\n"), std::string::npos) << result.out;
  EXPECT_EQ(files_in(tmp()), std::vector<std::string>{});
}

// A temporary folder that cannot be used ends the run with the reader's own
// line, and a line of the host's that names the folder and its setting.
TEST_F(TempFilesTest, ATemporaryFolderThatCannotBeUsedIsNamed) {
  const std::string reader = bind(QUIRE_WINE_FONTS_DIR "/coure.fon");
  const std::string none = folder_.path("none");
  const ProcessResult r = run_process({reader}, folder_.reader_environment("", {{"TMPDIR", none}}), folder_.path());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("\nError opening temporary file!\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "quire: cannot make a temporary file in '" + none + "' (TMPDIR): No such file or directory\n");
}

// Held with the text reader open, the run has its folder with two fonts and
// the spill file on disk; a signal that ends it leaves nothing.
TEST_F(TempFilesTest, TerminatingSignals) {
  const std::string reader = bind(QUIRE_WINE_FONTS_DIR "/coure.fon");
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2, SIGXCPU,
                  SIGRTMIN + 3}) {
    SCOPED_TRACE(strsignal(sig));
    HeldRun run(folder_, reader, "key alt+a\nhold\nkey esc\n", {{"TMPDIR", tmp()}});
    ASSERT_TRUE(run.wait_at_hold());
    EXPECT_EQ(files_in(tmp()).size(), 4u);  // the run's folder: two fonts and the spill file
    ASSERT_GT(run.pid(), 0);
    kill(run.pid(), sig);
    const ProcessResult result = run.finish();
    EXPECT_EQ(result.status, 128 + sig) << result.out << result.err;
    EXPECT_EQ(files_in(tmp()), std::vector<std::string>{});
  }
}

// SIGTERM at any moment of the start-up, while the run makes its folder
// and extracts its fonts: every file and folder is known to the clean-up
// from the moment it exists, so none is left after any of the runs.
TEST_F(TempFilesTest, SignalsAnywhereInTheStartUp) {
  const std::string reader = bind(QUIRE_WINE_FONTS_DIR "/coure.fon");
  const Environment env = folder_.reader_environment("quit\n", {{"TMPDIR", tmp()}});
  auto run_for = [&](std::chrono::microseconds delay) {
    const pid_t pid = start_job({reader}, env);
    if (delay.count() >= 0) {
      std::this_thread::sleep_for(delay);
      kill(pid, SIGTERM);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  };
  // A whole run, to know how long the start-up takes.
  const auto start = std::chrono::steady_clock::now();
  run_for(std::chrono::microseconds(-1));
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  std::mt19937 random(22);
  std::uniform_int_distribution<int64_t> moment(0, whole.count());
  int killed = 0;
  for (int n = 0; n < 200; ++n) {
    const int status = run_for(std::chrono::microseconds(moment(random)));
    killed += WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
    ASSERT_EQ(files_in(tmp()), std::vector<std::string>{}) << "run " << n;
  }
  std::printf("a run takes %lld us; SIGTERM ended %d runs of 200\n", static_cast<long long>(whole.count()), killed);
}

// A write that fails takes the reader's own error path rather than ending
// the process on the spot: output into a closed pipe (a `head` that has
// ended), and a font copy past the file-size limit.
TEST_F(TempFilesTest, FailedWritesEndTheRunThroughItsCleanUp) {
  // A broken section loaded after the fonts were extracted prints its error
  // into the closed pipe.
  folder_.copy(QUIRE_WINE_FONTS_DIR "/coure.fon", "slot0.fon");
  const std::string broken = folder_.bind_or_fail(
      "[[fonts]]\nfile = \"slot0.fon\"\noptions = \"t'Courier'\"\n"
      "[[sections]]\nlabel = \"0\"\n[[sections.pages]]\nitems = [{ kind = \"none\", x = 1, y = 1, "
      "width = 5, height = 5 }]\n[[sections]]\nlabel = \"1\"\n[[sections.pages]]\n",
      "broken");
  RunOptions closed;
  closed.output_closed = true;
  closed.cwd = folder_.path();
  ProcessResult result =
      run_process({broken}, folder_.reader_environment("key 1\n", {{"TMPDIR", tmp()}}), closed);
  EXPECT_EQ(result.status, 2) << result.err;
  EXPECT_EQ(files_in(tmp()), std::vector<std::string>{});

  // 8 blocks of 512 bytes: smaller than either font.
  const std::string reader = bind(QUIRE_WINE_FONTS_DIR "/coure.fon");
  result = run_process({"/bin/sh", "-c", "ulimit -f 8 && exec \"$0\"", reader},
                       folder_.reader_environment("key esc\n", {{"TMPDIR", tmp()}}),
                       folder_.path());
  EXPECT_EQ(result.status, 2) << result.err;
  EXPECT_NE(result.out.find("Unable to write temp font!\n"), std::string::npos) << result.out;
  EXPECT_EQ(files_in(tmp()), std::vector<std::string>{});
}

// What a killed run left is one folder, removed by the next run's start-up;
// a folder that a live run holds, one of another name, and anything reached
// only through a link stay.
TEST_F(TempFilesTest, StartUpRemovesTheFoldersOfDeadRuns) {
  const std::string reader = bind(QUIRE_WINE_FONTS_DIR "/coure.fon");
  {
    HeldRun run(folder_, reader, "hold\nkey esc\n", {{"TMPDIR", tmp()}});
    ASSERT_TRUE(run.wait_at_hold());
    ASSERT_GT(run.pid(), 0);
    kill(run.pid(), SIGKILL);
    run.finish();
  }
  ASSERT_EQ(files_in(tmp()).size(), 3u);  // the folder and two fonts
  const std::string dead = files_in(tmp())[0].substr(0, files_in(tmp())[0].find('/'));

  fs::create_directories(folder_.path("outside"));
  folder_.write("outside/keep", "x");
  fs::create_directory_symlink(folder_.path("outside"), tmp() + "/quire-run-link");
  fs::create_directory(tmp() + "/quire-run-held");
  folder_.write("tmp/quire-run-held/font", "x");
  folder_.write("tmp/other/font", "x");
  const int held = open((tmp() + "/quire-run-held").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(flock(held, LOCK_SH), 0);

  const ProcessResult result = folder_.run_reader(reader, "key esc\n", {}, {{"TMPDIR", tmp()}});
  close(held);
  EXPECT_EQ(result.status, 1) << result.out << result.err;
  EXPECT_FALSE(fs::exists(tmp() + "/" + dead));
  EXPECT_TRUE(fs::exists(tmp() + "/quire-run-held/font"));
  EXPECT_TRUE(fs::exists(tmp() + "/other/font"));
  EXPECT_TRUE(fs::exists(folder_.path("outside/keep")));
}

}  // namespace
