// quire-bind preview in a real window (run under Xvfb): the issue opens at
// once as the build would make it, and however the reader ends, the
// temporary file and its folder are gone afterwards.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "object_folder.h"

namespace {

namespace fs = std::filesystem;

class PreviewTest : public BindToolTest {
 protected:
  void SetUp() override {
    BindToolTest::SetUp();
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the preview tests need an X server (run_under_xvfb.sh)";
    folder_.write("issue.toml", kSampleManifest);
    fs::create_directory(folder_.path("tmp"));
  }

  // The window's own settings for a run that needs no hold and leaves its
  // temporary files where the test can see them.
  Environment window_environment() const { return {{"TMPDIR", folder_.path("tmp")}, {"QUIRE_HOLD_MS", "0"}}; }

  std::vector<std::string> left_in_tmp() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.path("tmp"))) names.push_back(entry.path().string());
    return names;
  }
};

TEST_F(PreviewTest, ShowsTheIssueAsBuiltAndLeavesNothing) {
  folder_.write("window.txt", "snap " + folder_.path("window.png") + "\nkey 1\nsnap " + folder_.path("window-1.png") +
                                  "\nquit\n");
  Environment env = window_environment();
  env.emplace_back("QUIRE_SCRIPT", folder_.path("window.txt"));
  const ProcessResult r = bind_tool({"preview", folder_.path("issue.toml"), "--reader", quire_path()}, env);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(left_in_tmp().empty()) << testing::PrintToString(left_in_tmp());
  // The same screens as the issue built and run without a window.
  const std::string bound = folder_.bind_or_fail(kSampleManifest, "built");
  const ProcessResult headless =
      folder_.run_reader(bound, "snap headless.png\nkey 1\nsnap headless-1.png\n");
  ASSERT_EQ(headless.status, 1) << headless.out;
  EXPECT_EQ(folder_.snapshot("window.png").pixels, folder_.snapshot("headless.png").pixels);
  EXPECT_EQ(folder_.snapshot("window-1.png").pixels, folder_.snapshot("headless-1.png").pixels);
}

// quire-bind ended from outside while the reader waits for its reader, or
// Ctrl-C in the terminal (SIGINT to the whole process group, which the
// reader ignores): the reader is ended with SIGTERM and cleans up, and
// quire-bind removes its own folder and then ends by the same signal.
TEST_F(PreviewTest, EndingQuireBindEndsTheReaderAndLeavesNothing) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    const pid_t pid = start_job({quire_bind_path(), "preview", folder_.path("issue.toml"), "--reader", quire_path()},
                                window_environment());
    ASSERT_GT(pid, 0);

    // Running: the preview's folder and the reader's own fonts are there.
    const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (left_in_tmp().size() < 2 && std::chrono::steady_clock::now() < patience)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(left_in_tmp().size(), 2u) << "the reader did not start";
    if (sig == SIGINT) kill(-pid, sig);
    else kill(pid, sig);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > patience + std::chrono::seconds(20)) {
        ADD_FAILURE() << "quire-bind did not end on signal " << sig;
        kill(-pid, SIGKILL);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "quire-bind ends by signal " << sig;
    EXPECT_TRUE(left_in_tmp().empty()) << sig << ": " << testing::PrintToString(left_in_tmp());
  }
}

}  // namespace
