// The real reader, bound by the real quire-bind and run headless: what it
// prints, how it ends, and what its screen shows.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/e2e.h"

namespace {

const std::string kNotice = "quire: a reader for one magazine issue.\n\n";

// A page, or a page without items that stops the reader when its section
// is loaded.
std::string page(bool loadable = true) {
  return loadable ? "[[sections.pages]]\nitems = [{ kind = \"none\", x = 10, y = 10, width = 40, "
                    "height = 30 }]\n"
                  : "[[sections.pages]]\n";
}

// Section s with one page.
std::string section(int s, bool loadable = true) {
  return "[[sections]]\nlabel = \"" + std::to_string(s) + "=S\"\n" + page(loadable);
}

// `count` sections, each with one page; those in `broken` have an empty page.
std::string sections(int count, std::initializer_list<int> broken = {}) {
  std::string text;
  for (int s = 0; s < count; ++s) {
    bool loadable = true;
    for (int b : broken) loadable = loadable && b != s;
    text += section(s, loadable);
  }
  return text;
}

class ReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_.write_gif("a.gif"); }

  ProcessResult run(const std::string& reader, const std::string& script,
                    const std::vector<std::string>& args = {}) {
    return folder_.run_reader(reader, script, args);
  }

  E2eFolder folder_;
};

TEST_F(ReaderTest, ArgumentsGetTheUsageTextBeforeAnythingIsLoaded) {
  // Even an issue that would fail to load: nothing is read.
  const std::string bound = folder_.bind_or_fail(sections(1, {0}));
  for (const auto& args : {std::vector<std::string>{"x"}, {"-h", "y"}}) {
    for (const std::string& reader : {bound, quire_path()}) {
      const ProcessResult r = run(reader, "", args);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, kNotice + "Usage:\n  just run the dang thing. No arguments.\n");
    }
  }
}

// The input script is a regular file read whole: a FIFO, a link to a device
// and a folder named by mistake are refused at once, with the reason, before
// anything else (they once waited for ever, read without end, or played as
// an empty script).
TEST_F(ReaderTest, AScriptThatIsNoFileIsRefusedAtOnce) {
  namespace fs = std::filesystem;
  const std::string bound = folder_.bind_or_fail(sections(1));
  ASSERT_EQ(mkfifo(folder_.path("fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", folder_.path("zero"));
  fs::create_directory(folder_.path("folder"));
  const struct {
    std::string path, why;
  } cases[] = {
      {folder_.path("fifo"), "a FIFO, not a regular file"},
      {folder_.path("zero"), "a device, not a regular file"},
      {folder_.path("folder"), "a folder, not a file"},
      {folder_.path("missing"), "No such file or directory"},
  };
  RunOptions options;
  options.time_limit_ms = 10000;
  for (const auto& c : cases) {
    const ProcessResult r = run_process({bound}, {{"QUIRE_VIDEO", "headless"}, {"QUIRE_SCRIPT", c.path}}, options);
    EXPECT_EQ(r.status, 3) << c.path;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "quire: cannot read script " + c.path + ": " + c.why + "\n");
  }
}

TEST_F(ReaderTest, AnUnboundReaderAsksForData) {
  const ProcessResult r = run(quire_path(), "");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, kNotice + "You have to add data for this to work right.\n");
}

TEST_F(ReaderTest, ACorruptedStampIsRefused) {
  const std::string bound = folder_.bind_or_fail(sections(1));
  // A changed byte in marker, ident, stamp, header_offset or stamp_crc.
  for (size_t at : {0, 1, 7, 21, 22, 25, 26, 29, 30, 33}) {
    folder_.copy(bound, "damaged");
    BoundReaderFile file(folder_.path("damaged"));
    file.put_byte(file.stamp_at() + at, file.byte_at(file.stamp_at() + at) ^ 0x5A);
    file.save(false);
    const ProcessResult r = run(folder_.path("damaged"), "");
    EXPECT_EQ(r.status, 2) << "byte " << at;
    EXPECT_EQ(r.out, kNotice + "This hypertext has become corrupted.\nPlease get a fresh copy.\n")
        << "byte " << at;
  }
  // A stamp_crc of 0 says no issue is attached, whatever the rest holds.
  BoundReaderFile file(bound);
  file.put_dword(file.stamp_at() + 30, 0);
  file.save(false);
  const ProcessResult r = run(bound, "");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, kNotice + "You have to add data for this to work right.\n");
}

TEST_F(ReaderTest, EachInitErrorEndsTheRun) {
  const std::string manifest = sections(2) + "[[sections.pages]]\n";  // section 1 page B empty
  const uint32_t kNegative = 0x80000000u;
  struct Case {
    const char* name;
    std::function<void(BoundReaderFile&)> damage;
    const char* message;
  } cases[] = {
      {"header negative", [&](BoundReaderFile& f) { f.put_dword(f.stamp_at() + 26, kNegative); },
       "Init Error 1!  Can't seek in program file!\n"},
      {"header cut short",
       [](BoundReaderFile& f) {
         f.put_dword(f.stamp_at() + 26, static_cast<uint32_t>(f.size() - 900));
       },
       "Error!  Can't read issue data\n"},
      {"section table negative", [&](BoundReaderFile& f) { f.put_header_dword(646, kNegative); },
       "Init Error 2!  Can't seek in program file!\n"},
      {"section table cut short",
       [](BoundReaderFile& f) { f.put_header_dword(646, static_cast<uint32_t>(f.size() - 7000)); },
       "Init Error 3!  Can't read section data\n"},
      {"page table negative", [&](BoundReaderFile& f) { f.put_header_dword(650, kNegative); },
       "Init Error 4!  Can't seek in program file!\n"},
      {"page table cut short",
       [](BoundReaderFile& f) { f.put_header_dword(650, static_cast<uint32_t>(f.size() - 6000)); },
       "Init Error 5!  Can't read section data\n"},
      {"items negative", [&](BoundReaderFile& f) { f.put_dword(f.page_at(0, 0, 12), kNegative); },
       "Init Error 6!  Can't seek in program file!\n"},
      {"page without items", [](BoundReaderFile& f) { f.put_word(f.page_at(0, 0, 10), 0); },
       "Init Error 7!  Can't read section data\n"},
      {"section_count 17", [](BoundReaderFile& f) { f.put_header_word(2, 17); },
       "Init Error 8!  Issue data out of range: section_count is 17, not 0 to 16\n"},
      {"font_count 17", [](BoundReaderFile& f) { f.put_header_word(4, 17); },
       "Init Error 8!  Issue data out of range: font_count is 17, not 0 to 16\n"},
      {"startup pictures 17", [](BoundReaderFile& f) { f.put_header_word(654, 17); },
       "Init Error 8!  Issue data out of range: startup_picture_count is 17, not 0 to 16\n"},
      {"farewell pictures -1", [](BoundReaderFile& f) { f.put_header_word(784, -1); },
       "Init Error 8!  Issue data out of range: farewell_picture_count is -1, not 0 to 16\n"},
      {"page_count 27", [](BoundReaderFile& f) { f.put_word(f.section_at(1, 432), 27); },
       "Init Error 8!  Issue data out of range: page_count of section 1 is 27, not 0 to 26\n"},
      {"section items 17", [](BoundReaderFile& f) { f.put_word(f.section_at(0, 430), 17); },
       "Init Error 8!  Issue data out of range: item_count of section 0 is 17, not 0 to 16\n"},
      {"page items 17", [](BoundReaderFile& f) { f.put_word(f.page_at(1, 1, 10), 17); },
       "Init Error 8!  Issue data out of range: item_count of section 1 page B is 17, not 0 to "
       "16\n"},
  };
  const std::string bound = folder_.bind_or_fail(manifest);
  for (const Case& c : cases) {
    folder_.copy(bound, "damaged");
    BoundReaderFile file(folder_.path("damaged"));
    c.damage(file);
    file.save();
    const ProcessResult r = run(folder_.path("damaged"), "snap never.png\n");
    EXPECT_EQ(r.status, 2) << c.name;
    EXPECT_EQ(r.out, kNotice + c.message) << c.name;
  }
}

// A reader that may be run but not read. Root reads any file, so a test run
// as root runs the reader as nobody, with the folder open to it.
TEST_F(ReaderTest, AnUnreadableProgramFile) {
  namespace fs = std::filesystem;
  const std::string bound = folder_.bind_or_fail(sections(1));
  fs::permissions(bound, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(folder_.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  RunOptions as_nobody;
  as_nobody.unprivileged = true;
  const ProcessResult r = run_process({bound}, {{"QUIRE_VIDEO", "headless"}}, as_nobody);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, kNotice + "This program requires a DOS version higher than 3.3\n"
                             "   and read access to itself for the duration of its run.\n");
}

// The reader reads its own file through the descriptor it opened at the
// start: renaming, deleting or replacing the file while it runs changes
// nothing it reads, and section 1 still loads. The replacement is too short
// to hold section 1's items, so reading it would end the run with the read
// error.
TEST_F(ReaderTest, TheProgramFileMayGoWhileTheReaderRuns) {
  const struct {
    const char* name;
    std::function<void(const std::string& bound, const std::string& other)> act;
  } cases[] = {
      {"renamed", [](const std::string& bound, const std::string&) {
         std::filesystem::rename(bound, bound + ".moved");
       }},
      {"deleted", [](const std::string& bound, const std::string&) {
         std::filesystem::remove(bound);
       }},
      {"replaced", [](const std::string& bound, const std::string& other) {
         std::filesystem::rename(other, bound);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bound = folder_.bind_or_fail(sections(2));
    folder_.write("other", std::string(100, 'x'));
    const std::string other = folder_.path("other");
    HeldRun run(folder_, bound, "hold\nkey 1\nkey esc\n");
    ASSERT_TRUE(run.wait_at_hold());
    c.act(bound, other);
    const ProcessResult r = run.finish();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kNotice);
    std::filesystem::remove(bound + ".moved");
  }
}

TEST_F(ReaderTest, TheFrameAndItsBars) {
  const std::string bound = folder_.bind_or_fail(sections(1));
  const ProcessResult r = run(bound, "snap frame.png\nkey esc\n");
  ASSERT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_EQ(r.out, kNotice);
  const PngImage shot = folder_.snapshot("frame.png");
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 480);
  const std::array<uint8_t, 3> white = {255, 255, 255}, grey = {170, 170, 170};
  // Points that no tab, background or item of this issue covers.
  EXPECT_EQ(shot.rgb(0, 0), white);
  EXPECT_EQ(shot.rgb(300, 200), white);
  EXPECT_EQ(shot.rgb(622, 462), white);
  EXPECT_EQ(shot.rgb(400, 470), grey);
  EXPECT_EQ(shot.rgb(622, 479), grey);
  EXPECT_EQ(shot.rgb(630, 300), grey);
  EXPECT_EQ(shot.rgb(639, 479), grey);
  EXPECT_EQ(shot.index(300, 200), 15);
  EXPECT_EQ(shot.index(630, 300), 7);
}

// Digits load sections below section_count; a broken section shows that it
// was loaded by ending the run with its read error.
TEST_F(ReaderTest, DigitsAgainstTheSectionCount) {
  const char* kReadError = "Error!  Can't read section data\n";
  struct Case {
    std::string manifest, script;
    int status;
    std::string message;
  } cases[] = {
      {sections(3, {1, 2}), "key 3\nkey esc\n", 1, ""},           // 3 is not below 3
      {sections(3, {1, 2}), "key 2\nkey esc\n", 2, kReadError},
      {sections(3, {1, 2}), "key 0\nkey 0\nkey esc\n", 1, ""},    // section 0 again
      {sections(9, {7, 8}), "key 7\nkey 8\nkey 9\nkey esc\n", 1, ""},  // never past 6
      {sections(9, {6}), "key 6\nkey esc\n", 2, kReadError},
  };
  for (const Case& c : cases) {
    const std::string bound = folder_.bind_or_fail(c.manifest);
    const ProcessResult r = run(bound, c.script);
    EXPECT_EQ(r.status, c.status) << c.script;
    EXPECT_EQ(r.out, kNotice + c.message) << c.script;
  }
}

TEST_F(ReaderTest, SectionLoadingFailures) {
  const std::string bound = folder_.bind_or_fail(sections(2));
  BoundReaderFile file(bound);
  file.put_dword(file.page_at(1, 0, 12), 0x90000000u);
  file.save();
  ProcessResult r = run(bound, "key 1\nkey esc\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, kNotice + "Error!  Can't seek in program file!\n");
}

TEST_F(ReaderTest, AltCodesAreNeverTakenAsKeys) {
  // Alt-N (0, 31h) is no '1', Alt-M (0, 32h) no '2', F7 (0, 41h) no 'A'; an
  // Alt-] (0, 1Bh) is no Esc, so the 2 after it loads broken section 2.
  const std::string bound = folder_.bind_or_fail(sections(3, {1, 2}));
  ProcessResult r = run(bound, "key alt+n\nkey alt+m\nkey f7\nkey home\nkey esc\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kNotice);
  r = run(bound, "key alt+]\nkey 2\nkey esc\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, kNotice + "Error!  Can't read section data\n");
}

TEST_F(ReaderTest, EscEndsTheRunWithStatusOne) {
  const std::string bound = folder_.bind_or_fail(
      "farewell_pictures = [\"a.gif\", \"a.gif\"]\n" + sections(2));
  const ProcessResult r = run(bound, "key 1\nkey esc\nkey 0\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kNotice);
}

// Letters select pages of the current section in either case; the pages'
// backgrounds show which one is on display.
TEST_F(ReaderTest, LettersAgainstThePageCount) {
  std::string manifest = "[[sections]]\nlabel = \"0\"\n";
  for (int colour : {1, 2, 4})
    manifest += "[[sections.pages]]\nrect = [100, 100, 300, 300]\ncolour = " +
                std::to_string(colour) +
                "\nitems = [{ kind = \"none\", x = 400, y = 10, width = 40, height = 30 }]\n";
  const std::string bound = folder_.bind_or_fail(manifest);
  const ProcessResult r = run(bound,
                              "snap a.png\nkey b\nsnap b.png\nkey C\nsnap c.png\nkey d\nkey q\n"
                              "key Q\nkey f7\nkey home\nsnap still-c.png\nkey A\nsnap a-again.png\n"
                              "key esc\n");
  ASSERT_EQ(r.status, 1) << r.out;
  const struct {
    const char* shot;
    int colour;
  } shots[] = {{"a.png", 1}, {"b.png", 2}, {"c.png", 4}, {"still-c.png", 4}, {"a-again.png", 1}};
  for (const auto& s : shots)
    EXPECT_EQ(folder_.snapshot(s.shot).index(200, 200), s.colour) << s.shot;
}

// Ctrl-C never reaches the photo viewer, where any key would close it: the
// 2 closes it instead and goes nowhere, and Esc ends the run. Had Ctrl-C
// closed it, the 2 would load broken section 2.
TEST_F(ReaderTest, CtrlCDoesNotCloseThePhotoViewer) {
  const std::string bound = folder_.bind_or_fail(
      "[[sections]]\nlabel = \"0\"\n[[sections.pages]]\nitems = [{ kind = \"void\", file = "
      "\"a.gif\", x = 100, y = 100, width = 100, height = 80 }]\n" +
      section(1) + section(2, false));
  const ProcessResult r = run(bound,
                              "key alt+a\nsnap open.png\nkey ctrl+c\nkey ctrl+alt+del\nkey 2\n"
                              "key esc\n");
  EXPECT_EQ(folder_.snapshot("open.png").width, 320);  // the photo viewer opened
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kNotice);
}

// Tools find the stamp block by its marker and identification, so those 22
// bytes stand in the reader exactly once.
TEST(ReaderBinary, TheStampIdentificationOccursOnce) {
  std::ifstream in(quire_path(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 0u);
  const std::string id = std::string("\xEF\xFE", 2) + std::string("Talven Orb: kesdyne\0", 20);
  const size_t first = bytes.find(id);
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(bytes.find(id, first + 1), std::string::npos);
  // As built the block carries no issue: zeros behind the identification.
  EXPECT_EQ(bytes.substr(first + 22, 12), std::string(12, '\0'));
}

}  // namespace
