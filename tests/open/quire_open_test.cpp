// quire-open with the real programs: an issue bound onto a sender's program
// opens on the local reader without that program ever running, and a file
// that holds no issue gets one line and status 2.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "support/e2e.h"

namespace {

// One section whose page fills its rectangle with red, so the screen shows
// which issue the reader read.
const std::string kIssue =
    "[[sections]]\n"
    "label = \"0=OPENED\"\n"
    "[[sections.pages]]\n"
    "rect = [8, 8, 300, 200]\n"
    "colour = 4\n"
    "items = [{ kind = \"none\", x = 10, y = 10, width = 40, height = 30 }]\n";

const std::string kSnapAndQuit = "snap screen.png\nquit\n";

class QuireOpenTest : public ::testing::Test {
 protected:
  ProcessResult open(const std::string& file, const Environment& env = {}) {
    return folder_.run_reader(QUIRE_OPEN_BIN, kSnapAndQuit, {file}, env);
  }

  // The issue bound by quire-bind onto `reader`, as `name` in the folder.
  std::string bind_onto(const std::string& reader, const std::string& name) {
    folder_.write("issue.toml", kIssue);
    const ProcessResult r = run_process({quire_bind_path(), "build", folder_.path("issue.toml"),
                                         "-o", folder_.path(name), "--reader", reader});
    EXPECT_EQ(r.status, 0) << r.err;
    return folder_.path(name);
  }

  E2eFolder folder_;
};

TEST_F(QuireOpenTest, TheSendersProgramNeverRuns) {
  const std::string sent = bind_onto(MARKER_PROGRAM, "sent");
  const std::string marker = folder_.path("marker");
  const Environment env = {{"MARKER_FILE", marker}, {"TMPDIR", folder_.path("tmp")}};
  std::filesystem::create_directory(folder_.path("tmp"));

  // The fixture is armed: run as it is, the file writes the marker.
  ASSERT_EQ(run_process({sent}, env).status, 0);
  ASSERT_TRUE(std::filesystem::exists(marker));
  std::filesystem::remove(marker);

  // Under a name longer than a memory file's may be.
  const std::string long_name = folder_.path(std::string(250, 'n'));
  std::filesystem::rename(sent, long_name);
  const ProcessResult r = open(long_name, env);
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_FALSE(std::filesystem::exists(marker)) << "the sender's program ran";
  // Nothing is left behind, by quire-open or by the reader it ran.
  EXPECT_TRUE(std::filesystem::is_empty(folder_.path("tmp")));

  // The screen is the one the same issue bound onto this reader shows: red
  // inside the page.
  const PngImage opened = folder_.snapshot("screen.png");
  const ProcessResult direct = folder_.run_reader(bind_onto(quire_path(), "local"), kSnapAndQuit);
  ASSERT_EQ(direct.status, 1) << direct.out;
  EXPECT_EQ(direct.out, r.out);
  const PngImage local = folder_.snapshot("screen.png");
  EXPECT_EQ(opened.width, local.width);
  EXPECT_EQ(opened.height, local.height);
  EXPECT_EQ(opened.pixels, local.pixels);
  EXPECT_EQ(opened.palette, local.palette);
}

// The portable file, which is no program for any system, opens on the
// reader here and shows what the issue bound onto that reader shows.
TEST_F(QuireOpenTest, APortableFileOpensAsTheBoundIssueDoes) {
  const std::string local = bind_onto(quire_path(), "local");
  ASSERT_EQ(run_process({quire_bind_path(), "rebind", local, "-o", folder_.path("sent.quire"), "--target", "portable"})
                .status,
            0);
  const ProcessResult direct = folder_.run_reader(local, kSnapAndQuit);
  ASSERT_EQ(direct.status, 1) << direct.out;
  const PngImage shown = folder_.snapshot("screen.png");
  const ProcessResult r = open(folder_.path("sent.quire"));
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_EQ(r.out, direct.out);
  const PngImage opened = folder_.snapshot("screen.png");
  EXPECT_EQ(opened.pixels, shown.pixels);
  EXPECT_EQ(opened.palette, shown.palette);
}

TEST_F(QuireOpenTest, AFileWithoutASoundIssueGetsOneLine) {
  const std::string bound = bind_onto(quire_path(), "bound");
  // Cut short: the tables at the end are gone.
  folder_.copy(bound, "cut");
  std::filesystem::resize_file(folder_.path("cut"), std::filesystem::file_size(bound) - 100);
  // A table byte changed: the issue no longer adds up.
  folder_.copy(bound, "patched");
  {
    BoundReaderFile file(folder_.path("patched"));
    file.put_header_word(offsetof(IssueHeader, section_count), 99);
    file.save();
  }
  folder_.write("letter.txt", "Dear reader, this is not an issue.\n");
  std::filesystem::create_directory(folder_.path("folder"));

  const struct {
    std::string file, reason;
  } cases[] = {
      {folder_.path("cut"), "a damaged issue: "},
      {folder_.path("patched"), "a damaged issue: "},
      {folder_.path("letter.txt"), "not a quire issue: no stamp block"},
      {quire_path(), "not a quire issue: no issue attached"},
      {folder_.path("folder"), "a folder, not an issue"},
      {folder_.path("missing"), "no such file"},
  };
  for (const auto& c : cases) {
    const ProcessResult r = open(c.file);
    EXPECT_EQ(r.status, 2) << c.file;
    EXPECT_EQ(r.out, "") << c.file;
    const std::string start = "quire-open: " + c.file + ": " + c.reason;
    EXPECT_EQ(r.err.rfind(start, 0), 0u) << "have: " << r.err << "want: " << start;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "more than one line: " << r.err;
  }
}

TEST_F(QuireOpenTest, WithoutAFileTheDemoBesideItOpens) {
  // The demo's cover: its title bar is blue at the top left.
  const ProcessResult r = folder_.run_reader(QUIRE_OPEN_BIN, kSnapAndQuit);
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  const std::array<uint8_t, 3> blue = {0, 0, 170};
  EXPECT_EQ(folder_.snapshot("screen.png").rgb(4, 4), blue);
}

// --at opens the demo at a place, as the keys that lead there would; a
// place that is none is the reader's to refuse, which starts at the cover.
TEST_F(QuireOpenTest, AtAPlace) {
  const std::string demo = std::filesystem::path(QUIRE_OPEN_BIN).parent_path() / "quire-demo";
  ASSERT_EQ(folder_.run_reader(demo, "key 4\nkey b\nsnap keys.png\nquit\n").status, 1);
  const ProcessResult r = folder_.run_reader(QUIRE_OPEN_BIN, kSnapAndQuit, {"--at", "4B", demo});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(file_bytes(folder_.path("screen.png")) == file_bytes(folder_.path("keys.png")));
  const ProcessResult none = folder_.run_reader(QUIRE_OPEN_BIN, kSnapAndQuit, {"--at", "4X-", demo});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("QUIRE_AT: '4X-' names no place"), std::string::npos) << none.err;
  EXPECT_EQ(run_process({QUIRE_OPEN_BIN, "--at"}).status, 2);
}

TEST_F(QuireOpenTest, HelpAndVersionEndWell) {
  const ProcessResult help = run_process({QUIRE_OPEN_BIN, "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: quire-open [--at PLACE] [FILE]\n", 0), 0u) << help.out;
  // Every setting of the reader's, from its table.
  for (const char* setting : {"QUIRE_VIDEO: window or headless (unset: window)", "QUIRE_TEXT_LAYER"})
    EXPECT_NE(help.out.find(setting), std::string::npos) << help.out;
  const ProcessResult version = run_process({QUIRE_OPEN_BIN, "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("quire-open ", 0), 0u) << version.out;
  for (const auto& args : {std::vector<std::string>{QUIRE_OPEN_BIN, "--bogus"},
                           {QUIRE_OPEN_BIN, "a", "b"}}) {
    const ProcessResult r = run_process(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("usage: quire-open [--at PLACE] [FILE]"), std::string::npos) << r.err;
  }
}

}  // namespace
