// Every command of quire-bind stopped part way leaves nothing behind: sent
// SIGTERM, SIGHUP or Ctrl-C's SIGINT at points all through its run on an
// issue of tens of megabytes, or stopped by a write past the file-size
// limit (as on a full disk), it leaves no output, no temporary file beside
// one and nothing in TMPDIR.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "object_folder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A page picture as large as an author's scan: noise compresses badly, so
// the GIF is about a byte a pixel.
std::vector<uint8_t> noisy_gif(int width, int height) {
  std::vector<convert::Rgb> table;
  for (int i = 0; i < 256; ++i)
    table.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)});
  std::mt19937 random(7);
  std::vector<uint8_t> indexes(static_cast<size_t>(width) * height);
  for (uint8_t& index : indexes) index = static_cast<uint8_t>(random());
  return convert::write_gif(width, height, indexes, table);
}

// Four pages, each with the picture on it, and a font.
std::string large_manifest() {
  std::string toml = "[[fonts]]\nfile = \"f.fon\"\noptions = \"t'System' h16\"\n[[sections]]\nlabel = \"0=LARGE\"\n";
  for (int p = 0; p < 4; ++p)
    toml += "[[sections.pages]]\nitems = [{ kind = \"image\", file = \"large.gif\", x = 10, y = 10, width = 600, "
            "height = 440, stretch = true }]\n";
  return toml;
}

// The web reader's files as make web leaves them, for web to copy.
void write_web_reader(const E2eFolder& folder) {
  folder.write("web-reader/index.html", "<meta name=\"quire-issue\" content=\"\">\n");
  for (const char* name : {"quire-page.css", "quire-page.js", "quire-stamp.js", "quire-fetch.js", "quire-fit.js",
                           "quire-fullscreen.js", "quire-settings.js", "quire-offline.js", "quire-run.js",
                           "quire-sw.js", "quire-embed.js", "quire.webmanifest", "quire-reading.css",
                           "quire-reading.js", "quire-touch.js", "quire.svg", "quire-128.png", "quire-256.png",
                           "quire.js", "quire.wasm"})
    folder.write(std::string("web-reader/") + name, std::string(1 << 20, 'w'));
}

class InterruptionTest : public BindToolTest {
 protected:
  void SetUp() override {
    BindToolTest::SetUp();
    const std::vector<uint8_t> gif = noisy_gif(2600, 2600);
    folder_.write("large.gif", std::string(gif.begin(), gif.end()));
    folder_.write("large.toml", large_manifest());
    folder_.write("quit.txt", "key 0\nquit\n");
    write_web_reader(folder_);
    fs::create_directory(folder_.path("tmp"));
    const ProcessResult r = bind_tool({"build", folder_.path("large.toml"), "-o", folder_.path("large")});
    ASSERT_EQ(r.status, 0) << r.err;
    std::printf("the large issue: %.1f MB\n", fs::file_size(folder_.path("large")) / 1e6);
    before_ = everything();
  }

  // Every path in the folder, below it too.
  std::set<std::string> everything() const {
    std::set<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder_.path()))
      paths.insert(entry.path().string().substr(folder_.path().size()));
    return paths;
  }

  // What is there now and was not before.
  std::vector<std::string> left_over() const {
    std::vector<std::string> left;
    for (const std::string& path : everything())
      if (!before_.count(path)) left.push_back(path);
    return left;
  }

  // quire-bind with `args`, in a process group of its own, as a shell's job;
  // with `signal`, sent to the group `delay` after it started. Its wait
  // status.
  int run(const std::vector<std::string>& args, int signal = 0, Clock::duration delay = {}) {
    std::vector<std::string> argv = {quire_bind_path()};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t pid = start_job(argv, {{"TMPDIR", folder_.path("tmp")},
                                       {"QUIRE_VIDEO", "headless"},
                                       {"QUIRE_SCRIPT", folder_.path("quit.txt")}});
    if (signal) {
      std::this_thread::sleep_for(delay);
      kill(-pid, signal);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  }

  std::set<std::string> before_;
};

struct Command {
  const char* name;
  std::vector<std::string> args;
  std::string output;  // what it writes, "" for none of its own
};

TEST_F(InterruptionTest, EveryCommandStoppedBySignalsLeavesNothing) {
  const std::string large = folder_.path("large");
  const Command commands[] = {
      {"build", {"build", folder_.path("large.toml"), "-o", folder_.path("out")}, folder_.path("out")},
      {"preview", {"preview", folder_.path("large.toml")}, ""},
      {"unbind", {"unbind", large, "-o", folder_.path("parts")}, folder_.path("parts")},
      {"rebind", {"rebind", large, "-o", folder_.path("rebound"), "--target", "linux"}, folder_.path("rebound")},
      {"render", {"render", large, "-o", folder_.path("shots")}, folder_.path("shots")},
      {"web", {"web", large, "-o", folder_.path("site"), "--reader", folder_.path("web-reader")}, folder_.path("site")},
  };
  const int signals[] = {SIGTERM, SIGHUP, SIGINT};
  constexpr int kPoints = 9;
  for (const Command& c : commands) {
    SCOPED_TRACE(c.name);
    // Once to the end, to know how long a run takes and what it writes.
    const auto start = Clock::now();
    const int whole = run(c.args);
    const auto took = Clock::now() - start;
    ASSERT_TRUE(WIFEXITED(whole) && WEXITSTATUS(whole) == 0) << "status " << whole;
    const std::vector<std::string> complete = left_over();
    if (!c.output.empty()) fs::remove_all(c.output);
    ASSERT_EQ(left_over(), std::vector<std::string>{});
    int stopped = 0;
    for (int point = 0; point < kPoints; ++point) {
      const int signal = signals[point % 3];
      const auto delay = took * (point + 0.5) / kPoints;
      const int status = run(c.args, signal, std::chrono::duration_cast<Clock::duration>(delay));
      const std::vector<std::string> left = left_over();
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
            << "point " << point << ": status " << status << ", not ended by signal " << signal;
        ++stopped;
      }
      // Nothing, or (when it had finished, or all but) the whole output.
      if (!left.empty()) {
        EXPECT_EQ(left, complete) << "point " << point << ", signal " << signal;
      }
      if (!c.output.empty()) fs::remove_all(c.output);
    }
    std::printf("%-8s %5.0f ms a run, stopped by the signal %d times of %d\n", c.name,
                std::chrono::duration<double, std::milli>(took).count(), stopped, kPoints);
  }
}

TEST_F(InterruptionTest, AFullDiskLeavesNothing) {
  const std::string large = folder_.path("large");
  // Less than one picture: every command runs into it.
  const std::string limit = "--fsize=" + std::to_string(fs::file_size(folder_.path("large.gif")) / 2);
  const Command commands[] = {
      {"build", {"build", folder_.path("large.toml"), "-o", folder_.path("out")}, ""},
      {"preview", {"preview", folder_.path("large.toml")}, ""},
      {"unbind", {"unbind", large, "-o", folder_.path("parts")}, ""},
      {"render", {"render", large, "-o", folder_.path("shots")}, ""},
      {"rebind", {"rebind", large, "-o", folder_.path("rebound"), "--target", "linux"}, ""},
      {"web", {"web", large, "-o", folder_.path("site"), "--reader", folder_.path("web-reader")}, ""},
  };
  for (const Command& c : commands) {
    std::vector<std::string> args = {"/usr/bin/prlimit", limit, quire_bind_path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProcessResult r = run_process(args, {{"TMPDIR", folder_.path("tmp")}});
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << c.name << ": " << r.err;
    EXPECT_EQ(left_over(), std::vector<std::string>{}) << c.name;
  }
}

}  // namespace
