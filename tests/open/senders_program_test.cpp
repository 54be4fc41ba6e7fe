// A sender's own program with an issue bound onto it (open_marker_program,
// which writes a marker file whenever it runs): no command of quire-bind
// runs it or makes it executable, and what they show of its issue is what
// the reader here shows of the same issue.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/e2e.h"

namespace {

namespace fs = std::filesystem;

// A page with a photo on it, so render opens the photo viewer as well.
const std::string kIssue =
    "[[sections]]\n"
    "label = \"0=SENT\"\n"
    "[[sections.pages]]\n"
    "rect = [8, 8, 300, 200]\n"
    "colour = 4\n"
    "items = [{ kind = \"void\", file = \"photo.gif\", x = 10, y = 10, width = 40, height = 30 }]\n";

class SendersProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.write_gif("photo.gif");
    folder_.write("issue.toml", kIssue);
    fs::create_directory(folder_.path("tmp"));
    sent_ = bind_onto(MARKER_PROGRAM, "sent");
    // The fixture is armed: run as it is, the file writes the marker.
    ASSERT_EQ(run_process({sent_}, environment()).status, 0);
    ASSERT_TRUE(marked());
    fs::remove(marker());
  }

  std::string marker() const { return folder_.path("marker"); }
  bool marked() const { return fs::exists(marker()); }
  Environment environment() const { return {{"MARKER_FILE", marker()}, {"TMPDIR", folder_.path("tmp")}}; }

  ProcessResult bind_tool(std::vector<std::string> args, Environment env = {}) const {
    args.insert(args.begin(), quire_bind_path());
    const Environment base = environment();
    env.insert(env.begin(), base.begin(), base.end());
    return run_process(args, env);
  }

  std::string bind_onto(const std::string& reader, const std::string& name) const {
    const ProcessResult r = bind_tool({"build", folder_.path("issue.toml"), "-o", folder_.path(name), "--reader", reader});
    EXPECT_EQ(r.status, 0) << r.err;
    return folder_.path(name);
  }

  std::vector<std::string> names_in(const std::string& dir) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  E2eFolder folder_;
  std::string sent_;
};

TEST_F(SendersProgramTest, RenderShowsItsIssueOnTheReaderHere) {
  // The same file name in two folders, so even the contact sheets' titles agree.
  fs::create_directories(folder_.path("local"));
  const std::string local = bind_onto(quire_path(), "local/sent");
  ProcessResult r = bind_tool({"render", sent_, "-o", folder_.path("shots")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(marked()) << "render ran the sender's program";
  r = bind_tool({"render", local, "-o", folder_.path("local-shots")});
  ASSERT_EQ(r.status, 0) << r.err;

  const std::vector<std::string> names = names_in(folder_.path("shots"));
  EXPECT_EQ(names, names_in(folder_.path("local-shots")));
  EXPECT_NE(std::find(names.begin(), names.end(), "s0-A-alt-A.png"), names.end()) << "the photo was opened";
  for (const std::string& name : names)
    EXPECT_EQ(file_bytes(folder_.path("shots/" + name)), file_bytes(folder_.path("local-shots/" + name))) << name;

  // And the page is the one the reader shows of the issue bound onto it.
  const ProcessResult run = folder_.run_reader(local, "key 0\nkey a\nsnap page.png\nquit\n");
  ASSERT_EQ(run.status, 1) << run.out;
  EXPECT_EQ(file_bytes(folder_.path("page.png")), file_bytes(folder_.path("shots/s0-A.png")));
  EXPECT_TRUE(fs::is_empty(folder_.path("tmp")));
}

TEST_F(SendersProgramTest, UnbindKeepsItAsDataThatNothingRuns) {
  ProcessResult r = bind_tool({"inspect", sent_});
  EXPECT_EQ(r.status, 0) << r.out;

  r = bind_tool({"unbind", sent_, "-o", folder_.path("parts")});
  ASSERT_EQ(r.status, 0) << r.err;
  const fs::path program = folder_.path("parts/original-program.bin");
  EXPECT_EQ(file_bytes(program.string()).size(), fs::file_size(MARKER_PROGRAM));
  using fs::perms;
  EXPECT_EQ(fs::status(program).permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec),
            perms::none);
  EXPECT_EQ(names_in(folder_.path("parts")),
            (std::vector<std::string>{"issue.toml", "original-program.bin", "section-0"}));

  // The manifest builds onto the reader here, and its preview and the
  // issue built from it run that reader, never the sender's program.
  const std::string manifest = folder_.path("parts/issue.toml");
  r = bind_tool({"build", manifest, "-o", folder_.path("rebuilt")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(file_bytes(folder_.path("rebuilt")).size(),
            fs::file_size(sent_) - fs::file_size(MARKER_PROGRAM) + fs::file_size(stripped_quire_path()));
  folder_.write("quit.txt", "key 0\nsnap " + folder_.path("preview.png") + "\nquit\n");
  r = bind_tool({"preview", manifest}, {{"QUIRE_VIDEO", "headless"}, {"QUIRE_SCRIPT", folder_.path("quit.txt")}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(folder_.path("preview.png")));
  r = folder_.run_reader(folder_.path("rebuilt"), "quit\n", {}, environment());
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_FALSE(marked()) << "a command ran the sender's program";
  EXPECT_TRUE(fs::is_empty(folder_.path("tmp")));
}

}  // namespace
