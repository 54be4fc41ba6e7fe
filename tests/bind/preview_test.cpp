// quire-bind preview in a real window (run under Xvfb): the issue opens at
// once as the build would make it, and however the reader ends, the
// temporary file and its folder are gone afterwards; with --watch, every
// save shows in the window at the place it was on.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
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

constexpr const char* kXdotool = "/usr/bin/xdotool";

bool eventually(const std::function<bool()>& done, int seconds = 20) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

std::string file_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// preview --watch: a change of a text shows in the window at the page it
// was on (the window's own F12 screenshot against a headless snapshot of
// the rebuilt issue there); a broken manifest keeps that issue open and
// says why in the title; SIGTERM leaves nothing in TMPDIR.
TEST_F(PreviewTest, WatchShowsEverySaveWhereTheReaderWas) {
  const std::string manifest =
      "[[fonts]]\nfile = \"f.fon\"\noptions = \"t'System' h16\"\n"
      "[[sections]]\nlabel = \"0=ONE\"\n[[sections.pages]]\nrect = [0, 0, 622, 462]\ncolour = 15\n"
      "items = [{ kind = \"text\", file = \"a.txt\", x = 20, y = 20, width = 300, height = 100 }]\n"
      "[[sections]]\nlabel = \"1=TWO\"\n[[sections.pages]]\nrect = [0, 0, 622, 462]\ncolour = 15\n"
      "items = [{ kind = \"text\", file = \"a.txt\", x = 20, y = 20, width = 300, height = 100 }]\n"
      "[[sections.pages]]\nrect = [0, 0, 622, 462]\ncolour = 15\n"
      "items = [{ kind = \"text\", file = \"t.md\", x = 20, y = 20, width = 300, height = 100 }]\n";
  folder_.write("issue.toml", manifest);
  folder_.write("a.txt", "Elsewhere.");
  folder_.write("t.md", "The first words.");
  fs::create_directory(folder_.path("shots"));
  // The first reader plays the script, to page B of section 1; then the
  // window is the user's.
  folder_.write("to-1b.txt", "key 1\nkey b\n");
  Environment env = window_environment();
  env.insert(env.end(), {{"QUIRE_SCRIPT", folder_.path("to-1b.txt")}, {"QUIRE_SHOTDIR", folder_.path("shots")}});
  // (Its standard error, where each rebuild is said, into watch.log.)
  const std::string log = folder_.path("watch.log");
  const pid_t pid = start_job({"/bin/sh", "-c", "exec \"$0\" preview --watch \"$1\" 2>\"$2\"", quire_bind_path(),
                               folder_.path("issue.toml"), log},
                              env);
  ASSERT_GT(pid, 0);

  // The window's F12 screenshot, once it has been saved ("" if none came).
  int shots = 0;
  auto screenshot = [&]() -> std::string {
    const ProcessResult w = run_process({kXdotool, "search", "--name", "^quire - issue"});
    const std::string window = w.out.substr(0, w.out.find('\n'));
    if (window.empty()) return "";
    run_process({kXdotool, "windowfocus", "--sync", window, "key", "F12"});
    char name[32];
    std::snprintf(name, sizeof name, "shots/issue-%05d.png", shots + 1);
    if (!eventually([&] { return fs::exists(folder_.path(name)) && fs::file_size(folder_.path(name)) > 0; }, 5))
      return "";
    ++shots;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // written whole
    return name;
  };
  // The issue as it is now, headless at page B of section 1 (bound and run
  // in a folder of its own: nothing the watch sees).
  E2eFolder elsewhere;
  auto headless_1b = [&](const std::string& snap) {
    const ProcessResult built = bind_tool({"build", folder_.path("issue.toml"), "-o", elsewhere.path("built")});
    EXPECT_EQ(built.status, 0) << built.err;
    const ProcessResult r = elsewhere.run_reader(elsewhere.path("built"), "key 1\nkey b\nsnap " + snap + "\n");
    EXPECT_EQ(r.status, 1) << r.out;
    return elsewhere.snapshot(snap).pixels;
  };

  const auto first = headless_1b("first.png");
  EXPECT_TRUE(eventually([&] {
    const std::string shot = screenshot();
    return !shot.empty() && folder_.snapshot(shot).pixels == first;
  })) << "the window never showed page 1B: " << file_text(log);

  folder_.write("t.md", "Words changed since.");
  ASSERT_TRUE(eventually([&] { return file_text(log).find("shown again at 1B") != std::string::npos; }))
      << file_text(log);
  const auto changed = headless_1b("changed.png");
  EXPECT_NE(changed, first);
  const std::string after = screenshot();
  ASSERT_FALSE(after.empty()) << file_text(log);
  EXPECT_EQ(folder_.snapshot(after).pixels, changed) << "the rebuilt issue at 1B";

  folder_.write("issue.toml", manifest + "wat = 1\n");
  ASSERT_TRUE(eventually([&] { return file_text(log).find("the last good issue stays open") != std::string::npos; }))
      << file_text(log);
  EXPECT_NE(file_text(log).find("issue.toml:20:1: sections[1].pages[1].wat: unknown field"), std::string::npos)
      << file_text(log);
  EXPECT_TRUE(eventually([&] {
    const ProcessResult title = run_process({kXdotool, "search", "--name", "^quire - issue", "getwindowname"});
    return title.out.find("quire - issue: not rebuilt: ") != std::string::npos &&
           title.out.find("wat: unknown field") != std::string::npos;
  })) << "the title says why";
  const std::string kept = screenshot();
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(folder_.snapshot(kept).pixels, changed) << "the last good issue stays open";

  kill(pid, SIGTERM);
  int status = 0;
  EXPECT_TRUE(eventually([&] { return waitpid(pid, &status, WNOHANG) == pid; }));
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << file_text(log);
  EXPECT_TRUE(left_in_tmp().empty()) << testing::PrintToString(left_in_tmp());
  std::printf("%s", file_text(log).c_str());
}

}  // namespace
