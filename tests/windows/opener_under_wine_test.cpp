// quire-open.exe under wine, headless: an issue bound onto a sender's own
// program opens on the quire.exe beside it without that program ever
// running, and a portable file opens, each showing what quire-open shows on
// Linux and leaving no copy behind; a file that holds no sound issue gets
// one line and status 2.
// (Its message box: window_under_wine_test.cpp.)
#include <gtest/gtest.h>

#include <filesystem>

#include "support/e2e.h"
#include "windows/wine.h"

namespace {

// One section whose page fills its rectangle with red.
const std::string kIssue =
    "[[sections]]\n"
    "label = \"0=OPENED\"\n"
    "[[sections.pages]]\n"
    "rect = [8, 8, 300, 200]\n"
    "colour = 4\n"
    "items = [{ kind = \"none\", x = 10, y = 10, width = 40, height = 30 }]\n";

const std::string kSnapAndQuit = "snap screen.png\nquit\n";

std::string marker_program() { return std::filesystem::path(windows_reader_path()).parent_path() / "open_marker_program.exe"; }

TEST(OpenerUnderWine, ASendersProgramsIssueOpensWithoutItRunning) {
  E2eFolder folder;
  folder.write("issue.toml", kIssue);
  ProcessResult r = run_process({quire_bind_path(), "build", folder.path("issue.toml"), "-o", folder.path("sent.exe"),
                                 "--reader", marker_program()});
  ASSERT_EQ(r.status, 0) << r.err;
  // The fixture is armed: run as it is, the file writes the marker.
  RunOptions in_folder;
  in_folder.cwd = folder.path();
  ASSERT_EQ(run_under_wine({folder.path("sent.exe")}, {{"MARKER_FILE", "marker.txt"}}, in_folder).status, 0);
  ASSERT_TRUE(std::filesystem::exists(folder.path("marker.txt")));
  std::filesystem::remove(folder.path("marker.txt"));

  r = run_windows_reader(folder, windows_opener_path(), kSnapAndQuit, {{"MARKER_FILE", "marker.txt"}}, {"sent.exe"});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_FALSE(std::filesystem::exists(folder.path("marker.txt"))) << "the sender's program ran";
  EXPECT_EQ(reader_temp_files(), std::vector<std::string>{}) << "left in " << wine_temp_folder();

  // What quire-open shows of the same file on Linux, byte for byte.
  E2eFolder linux_folder;
  linux_folder.copy(folder.path("sent.exe"), "sent.exe");
  const ProcessResult on_linux =
      linux_folder.run_reader(QUIRE_OPEN_BIN, kSnapAndQuit, {linux_folder.path("sent.exe")});
  EXPECT_EQ(on_linux.status, 1) << on_linux.err;
  EXPECT_EQ(r.out, on_linux.out);
  EXPECT_TRUE(file_bytes(folder.path("screen.png")) == file_bytes(linux_folder.path("screen.png")));
}

// The portable file opens on quire.exe as on Linux: the same screen.
TEST(OpenerUnderWine, APortableFileOpensAsOnLinux) {
  E2eFolder folder;
  folder.write("issue.toml", kIssue);
  const ProcessResult r = run_process(
      {quire_bind_path(), "build", folder.path("issue.toml"), "-o", folder.path("sent.quire"), "--target", "portable"});
  ASSERT_EQ(r.status, 0) << r.err;
  const ProcessResult on_windows = run_windows_reader(folder, windows_opener_path(), kSnapAndQuit, {}, {"sent.quire"});
  EXPECT_EQ(on_windows.status, 1) << on_windows.out << on_windows.err;
  E2eFolder linux_folder;
  linux_folder.copy(folder.path("sent.quire"), "sent.quire");
  const ProcessResult on_linux = linux_folder.run_reader(QUIRE_OPEN_BIN, kSnapAndQuit, {linux_folder.path("sent.quire")});
  EXPECT_EQ(on_linux.status, 1) << on_linux.err;
  EXPECT_EQ(on_windows.out, on_linux.out);
  EXPECT_TRUE(file_bytes(folder.path("screen.png")) == file_bytes(linux_folder.path("screen.png")));
  EXPECT_EQ(reader_temp_files(), std::vector<std::string>{}) << "left in " << wine_temp_folder();
}

TEST(OpenerUnderWine, AFileWithoutASoundIssueGetsOneLine) {
  E2eFolder folder;
  folder.write("letter.txt", "Dear reader, this is not an issue.\n");
  std::filesystem::create_directory(folder.path("folder"));
  const struct {
    std::string file, reason;
  } cases[] = {
      {"letter.txt", "not a quire issue: no stamp block"},
      {windows_reader_path(), "not a quire issue: no issue attached"},
      {"folder", "a folder, not an issue"},
      {"missing.exe", "no such file"},
  };
  for (const auto& c : cases) {
    const ProcessResult r = run_windows_reader(folder, windows_opener_path(), kSnapAndQuit, {}, {c.file});
    EXPECT_EQ(r.status, 2) << c.file;
    EXPECT_EQ(r.out, "") << c.file;
    const std::string start = "quire-open: " + c.file + ": " + c.reason;
    EXPECT_EQ(r.err.rfind(start, 0), 0u) << "have: " << r.err << "want: " << start;
  }
  EXPECT_EQ(reader_temp_files(), std::vector<std::string>{}) << "left in " << wine_temp_folder();
}

}  // namespace
