// The bound reader's temporary files (the extracted fonts and the text
// reader's spill file) are gone after every way the run can end: Esc, the
// window's close (the script's quit), a failure exit, and SIGTERM.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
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

  std::string bind(const std::string& slot0_file) {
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
)");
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
  const std::string reader = bind(folder_.path("story.qtext"));
  const ProcessResult result = folder_.run_reader(reader, "", {}, {{"TMPDIR", tmp()}});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.out.find("Unable to register fonts!  Returned -2\n"), std::string::npos) << result.out;
  EXPECT_EQ(files_in(tmp()), std::vector<std::string>{});
}

TEST_F(TempFilesTest, TerminationSignal) {
  // The script opens the text reader and then snaps into a FIFO nobody
  // reads, so the reader waits there with its fonts and spill file on disk.
  const std::string reader = bind(QUIRE_WINE_FONTS_DIR "/coure.fon");
  const std::string fifo = folder_.path("wait.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  folder_.write("script.txt", "key alt+a\nsnap " + fifo + "\n");
  const std::string script = folder_.path("script.txt"), tmpdir = tmp();
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("QUIRE_VIDEO", "headless", 1);
    setenv("QUIRE_SCRIPT", script.c_str(), 1);
    setenv("TMPDIR", tmpdir.c_str(), 1);
    execl(reader.c_str(), reader.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  for (int i = 0; i < 600 && files_in(tmp()).size() < 4; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(files_in(tmp()).size(), 4u);  // the run's folder: two fonts and the spill file
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // on to the FIFO
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(files_in(tmp()), std::vector<std::string>{});
}

}  // namespace
