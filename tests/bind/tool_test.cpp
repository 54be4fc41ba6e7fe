// quire-bind as authors run it: build, inspect and unbind on real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "objects.h"
#include "object_folder.h"

namespace {


// These tests run the quire-bind tool as a separate process and judge it by exit status, output
// and the files it leaves. The usual path is to bind the sample manifest into the fixture's
// folder, sometimes damage the result through BoundReaderFile, then hand it to inspect, unbind or
// another build. Status 0 stands for success, 1 for input that is refused or unsound, and 2 for a
// command line that can't be understood. Damage reaches the disk only when save is called, so that
// call has to come before the tool is run.
class ToolTest : public BindToolTest {};

TEST_F(ToolTest, BuildThenInspectIsSound) {
  const std::string bound = folder_.bind_or_fail(kSampleManifest);
  // A bound issue is itself a program, so the owner must be able to run it.
  EXPECT_NE(std::filesystem::status(bound).permissions() & std::filesystem::perms::owner_exec,
            std::filesystem::perms::none);
  ProcessResult r = bind_tool({"inspect", bound});
  EXPECT_EQ(r.status, 0) << r.out;
  // Both font slots are counted although slot 1 names no file, so the fonts figure is slots and
  // not font files.
  EXPECT_NE(r.out.find("\nsound: 2 sections, 2 pages, 7 objects, 2 fonts; every offset inside the file"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("section 1 \"1=\\xC9T\\xC9\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("font slot 1: no file, options \"n1\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("item 2: none at (-5, 0) 1x1, 0 bytes at 0"), std::string::npos) << r.out;

  r = bind_tool({"inspect", bound, "--json"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\"sound\":true,\"counts\":{\"sections\":2,\"pages\":2,\"objects\":7,\"fonts\":2}"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"label\":\"1=\\u00c9T\\u00c9\""), std::string::npos) << r.out;
  // The substring checks can't prove that the report is well-formed JSON, so a real parser reads
  // it where one is installed. Elsewhere this step is skipped and the test still passes.
  if (std::filesystem::exists("/usr/bin/python3")) {
    folder_.write("report.json", r.out);
    // json.load raises on malformed input, which ends python with a nonzero status and leaves the
    // reason in err.
    const ProcessResult check = run_process(
        {"/usr/bin/python3", "-c", "import json,sys; json.load(open(sys.argv[1]))",
         folder_.path("report.json")});
    EXPECT_EQ(check.status, 0) << check.err;
  }
}

// In a build folder, the stripped reader: the symbols of quire beside the
// tool would only make every issue larger.
TEST_F(ToolTest, TheDefaultReaderIsTheStrippedReaderOfTheBuild) {
  // No --reader is given here, so the tool has to pick one by itself.
  folder_.write("issue.toml", kSampleManifest);
  const ProcessResult r = bind_tool({"build", folder_.path("issue.toml"), "-o", folder_.path("x")});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<uint8_t> reader = bytes_of(stripped_quire_path()), bound = bytes_of(folder_.path("x"));
  EXPECT_LT(reader.size(), bytes_of(quire_path()).size());
  // This must stop the test: the comparisons below pass no end for bound, and would run past it if
  // bound were shorter than the reader.
  ASSERT_GT(bound.size(), reader.size());
  BoundReaderFile file(folder_.path("x"));
  // The stamp must be the one within the reader's part of the file, or the two ranges compared
  // below would not surround it.
  EXPECT_LT(file.stamp_at(), reader.size());
  // Everything but the stamp block is the reader as built.
  EXPECT_TRUE(std::equal(reader.begin(), reader.begin() + file.stamp_at() + 22, bound.begin()));
  // Binding may change just the 12 bytes from stamp + 22 to stamp + 33. The last four of them,
  // from + 30, hold stamp_crc, and the four before those hold the offset of the IssueHeader.
  EXPECT_TRUE(std::equal(reader.begin() + file.stamp_at() + 34, reader.end(),
                         bound.begin() + file.stamp_at() + 34));
}

TEST_F(ToolTest, ARefusedBuildLeavesTheOutputAlone) {
  folder_.write("out", "previous");
  folder_.write("issue.toml", std::string(kSampleManifest) + "colur = 4\n");
  const ProcessResult r = bind_tool({"build", folder_.path("issue.toml"), "-o", folder_.path("out"),
                                     "--reader", quire_path()});
  EXPECT_EQ(r.status, 1);
  // (after any warnings about the pictures)
  const std::string refusal =
      "quire-bind: " + folder_.path("issue.toml") + ":29:1: sections[1].pages[0].colur: unknown field\n";
  // A shorter err would make the subtraction below wrap round and substr throw, so the length is
  // settled first.
  ASSERT_GE(r.err.size(), refusal.size());
  EXPECT_EQ(r.err.substr(r.err.size() - refusal.size()), refusal);
  EXPECT_EQ(bytes_of(folder_.path("out")), std::vector<uint8_t>({'p', 'r', 'e', 'v', 'i', 'o', 'u', 's'}));
  // Nor does a reader that is no reader, or one that carries an issue.
  const std::string bound = folder_.bind_or_fail(kSampleManifest, "bound");
  // The manifest is made sound again, so that the reader is the one thing left for the build to
  // refuse.
  folder_.write("issue.toml", kSampleManifest);
  for (const std::string& reader : {folder_.path("a.gif"), bound, folder_.path("missing")}) {
    const ProcessResult bad = bind_tool({"build", folder_.path("issue.toml"), "-o",
                                         folder_.path("out"), "--reader", reader});
    EXPECT_EQ(bad.status, 1) << reader;
    EXPECT_EQ(bad.err.rfind("quire-bind: ", 0), 0u) << bad.err;
  }
  // "previous" is 8 bytes long, so this size shows that none of the three refused readers led to a
  // write.
  EXPECT_EQ(bytes_of(folder_.path("out")).size(), 8u);
  // Counting the folder's entries catches a leftover temporary file whatever its name is.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 6) << "a.gif f.fon t.qtext issue.toml out bound: no temporary files left";
}

TEST_F(ToolTest, Usage) {
  // One faulty command line and the complaint it earns. An empty complaint means that the usage
  // text comes first, as it does when no arguments are given.
  struct Case {
    std::vector<std::string> args;
    std::string complaint;  // the first line, before the usage text
  } cases[] = {
      {{}, ""},
      {{"build"}, "quire-bind: build needs -o\n"},
      {{"build", "m.toml"}, "quire-bind: build needs -o\n"},
      {{"build", "m.toml", "-o"}, "quire-bind: -o needs a value\n"},
      {{"build", "m.toml", "-o", "x", "-o", "y"}, "quire-bind: -o is given twice\n"},
      {{"inspect"}, "quire-bind: inspect takes FILE [--json]\n"},
      {{"unbind", "x"}, "quire-bind: unbind needs -o\n"},
      {{"inspect", "a", "b"}, "quire-bind: inspect takes FILE [--json]\n"},
      {{"frobnicate", "x"}, "quire-bind: no command frobnicate\n"},
      {{"inspect", "x", "--yaml"}, "quire-bind: inspect takes no option --yaml\n"},
      {{"preview", "m.toml", "-o", "x"}, "quire-bind: preview takes no option -o\n"},
  };
  for (const Case& c : cases) {
    const ProcessResult r = bind_tool(c.args);
    EXPECT_EQ(r.status, 2) << testing::PrintToString(c.args);
    // This asks that err begin with the complaint, written as an equality so that a failure prints
    // the whole text.
    EXPECT_EQ(r.err, c.complaint + r.err.substr(c.complaint.size())) << testing::PrintToString(c.args);
    // The usage text must follow at once, with nothing between. For "quire-bind: build needs
    // -o\n", which is 27 characters, it starts at index 27.
    EXPECT_EQ(r.err.find("usage: quire-bind new"), c.complaint.size()) << r.err;
  }
  // Asked for, help and the version go to standard output and end well,
  // whatever else the line holds.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"build", "-h"}, {"x", "--help"}}) {
    // The last of these lines names a command that doesn't exist, yet --help still wins over that
    // complaint.
    const ProcessResult r = bind_tool(args);
    EXPECT_EQ(r.status, 0) << testing::PrintToString(args);
    EXPECT_EQ(r.out.rfind("usage: quire-bind new DIR\n       quire-bind build MANIFEST -o OUT", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("quire-bind preview MANIFEST"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
  }
  const ProcessResult version = bind_tool({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("quire-bind ", 0), 0u) << version.out;
  // The first newline is also the last character, so the version is exactly one line. Empty output
  // would pass here, as both sides would be npos, but the check before this one rules it out.
  EXPECT_EQ(version.out.find('\n'), version.out.size() - 1) << version.out;
}

TEST_F(ToolTest, StrictMakesWarningsErrors) {
  // A page without items: a warning, so the build goes on without --strict.
  folder_.write("issue.toml", std::string(kSampleManifest) + "[[sections.pages]]\n");
  const ProcessResult lenient = bind_tool({"build", folder_.path("issue.toml"), "-o", folder_.path("out")});
  EXPECT_EQ(lenient.status, 0) << lenient.err;
  EXPECT_NE(lenient.err.find("warning: " + folder_.path("issue.toml") + ":29:1: sections[1].pages[1]: a page without items"),
            std::string::npos)
      << lenient.err;
  // The lenient build wrote this file. It has to go, or the last check could not tell whether the
  // strict build wrote one.
  std::filesystem::remove(folder_.path("out"));
  const ProcessResult strict =
      bind_tool({"build", "--strict", folder_.path("issue.toml"), "-o", folder_.path("out")});
  EXPECT_EQ(strict.status, 1);
  EXPECT_NE(strict.err.find("a page without items"), std::string::npos) << strict.err;
  // The total takes in the sample's own warnings as well as the empty page, so a change to the
  // sample that adds or removes a warning changes this number.
  EXPECT_NE(strict.err.find("quire-bind: 5 warnings, and --strict makes them errors\n"), std::string::npos) << strict.err;
  EXPECT_FALSE(std::filesystem::exists(folder_.path("out")));
}

// Every mistake of a manifest, each on a line of its own.
TEST_F(ToolTest, EveryErrorOnItsOwnLine) {
  // One mistake of each sort: an unknown key, a required field left out, and a value out of range.
  folder_.write("issue.toml", "wat = 1\n[[sections]]\ncolour = -1\n");
  const ProcessResult r = bind_tool({"build", folder_.path("issue.toml"), "-o", folder_.path("out")});
  EXPECT_EQ(r.status, 1);
  const std::string at = "quire-bind: " + folder_.path("issue.toml") + ":";
  // The comparison runs from the first error to the end of err, so a further message after these
  // three would fail it. A missing field has no place of its own and is reported at its table's
  // header, 2:1. A bad value is reported where it starts: in "colour = -1" the minus sign is
  // column 10.
  EXPECT_EQ(r.err.substr(r.err.find(at + "1:")), at + "1:1: wat: unknown field\n" + at +
                                                       "2:1: sections[0].label: missing\n" + at +
                                                       "3:10: sections[0].colour: expected a whole number from 0 to 32767\n");
}

TEST_F(ToolTest, InspectFindsEachProblem) {
  // One kind of damage and the words inspect must report for it. The damage function edits the
  // file in memory; restamp is then passed to save. The two cases about stamp_crc itself pass
  // false, as a stamp made afresh would undo what they test.
  struct Case {
    const char* name;
    std::function<void(BoundReaderFile&)> damage;
    bool restamp;
    const char* problem;
  };
  // Counts go one past their limit: 17 sections where 16 are allowed, 27 pages where 26 are.
  // Offsets and sizes go far past the end: 0x7FFFFFF0 is reported as 2147483632, and 1 << 24 as
  // 16777216. The kind byte 0x86 is 134; its low two bits give 2, and the bits above them are what
  // is refused.
  const Case cases[] = {
      {"checksum", [](BoundReaderFile& f) { f.put_byte(f.stamp_at() + 22, 0x55); }, false,
       "stamp_crc is 0x"},
      {"no issue", [](BoundReaderFile& f) { f.put_dword(f.stamp_at() + 30, 0); }, false,
       "no issue attached (stamp_crc is 0)"},
      {"header outside", [](BoundReaderFile& f) { f.put_dword(f.stamp_at() + 26, 0x7FFFFFF0); },
       true, "the IssueHeader at 2147483632 lies outside the file"},
      {"section_count", [](BoundReaderFile& f) { f.put_header_word(2, 17); }, true,
       "section_count is 17, not 0 to 16"},
      {"page_count", [](BoundReaderFile& f) { f.put_word(f.section_at(1, 432), 27); }, true,
       "section 1 page_count is 27, not 0 to 26"},
      {"empty page", [](BoundReaderFile& f) { f.put_word(f.page_at(1, 0, 10), 0); }, true,
       "section 1 page A has no items"},
      {"not a GIF",
       [](BoundReaderFile& f) { f.put_byte(f.header().startup_picture_offset[0], 'X'); }, true,
       "start-up picture 0: not a GIF picture"},
      {"not a font", [](BoundReaderFile& f) { f.put_byte(f.header().font_offset[0] + 1, 'X'); },
       true, "font slot 0: not a .FON font library"},
      {"no 0xFF",
       [](BoundReaderFile& f) { f.put_byte(f.header().farewell_picture_offset[0] - 1, 0); }, true,
       "farewell picture 0: no 0xFF in front of the object"},
      {"past the end", [](BoundReaderFile& f) { f.put_header_dword(720, 1u << 24); }, true,
       "start-up picture 0: 16777216 bytes at"},
      {"item table outside",
       [](BoundReaderFile& f) {
         // The table starts inside the file, 20 bytes before its end, but is 51 bytes long and so
         // runs 31 bytes over. A check of the start alone would miss it.
         f.put_dword(f.page_at(0, 0, 12), static_cast<uint32_t>(f.size() - 20));
       },
       true, "section 0 page A: its ItemTable (51 bytes at"},
      {"kind bits", [](BoundReaderFile& f) { f.put_byte(f.section_at(0, 158 + 16), 0x86); }, true,
       "section 0 item 0: kind 134 has bits above 0..1 set"},
      {"label",
       [](BoundReaderFile& f) {
         // The label fills bytes 12 to 157 of the section and the items start at 158, so 146
         // letters leave no room for a NUL without touching item 0.
         for (int i = 0; i < 146; ++i) f.put_byte(f.section_at(0, 12 + i), 'L');
       },
       true, "section 0 label has no terminating NUL"},
  };
  const std::string bound = folder_.bind_or_fail(kSampleManifest);
  for (const Case& c : cases) {
    // Each case starts from a fresh copy, so one case's damage never shows up in the next.
    folder_.copy(bound, "damaged");
    BoundReaderFile file(folder_.path("damaged"));
    c.damage(file);
    file.save(c.restamp);
    const ProcessResult r = bind_tool({"inspect", folder_.path("damaged")});
    EXPECT_EQ(r.status, 1) << c.name;
    // Only the expected problem is looked for, since one piece of damage may bring others with it.
    EXPECT_NE(r.out.find(c.problem), std::string::npos) << c.name << ":\n" << r.out;
    const ProcessResult j = bind_tool({"inspect", folder_.path("damaged"), "--json"});
    EXPECT_EQ(j.status, 1) << c.name;
    EXPECT_NE(j.out.find("\"sound\":false"), std::string::npos) << c.name;
  }
  // A reader without an issue, and a file that is no reader.
  for (const std::string& path : {quire_path(), folder_.path("a.gif")}) {
    const ProcessResult r = bind_tool({"inspect", path});
    EXPECT_EQ(r.status, 1) << path;
    // Where there is no issue to walk through, the report holds one problem and no string of
    // consequences.
    EXPECT_NE(r.out.find("1 problem:"), std::string::npos) << r.out;
  }
}

// The program the issue was bound onto is kept as data only, and the
// manifest binds onto the reader here; with that program named as the
// reader, build gives the file back byte for byte.
TEST_F(ToolTest, UnbindGivesBackWhatBuildsTheSameBytes) {
  const std::string bound = folder_.bind_or_fail(kSampleManifest);
  ProcessResult r = bind_tool({"unbind", bound, "-o", folder_.path("parts")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string program = folder_.path("parts/original-program.bin");
  // The whole of err is compared, so a warning in addition to these two notes would fail the test.
  EXPECT_EQ(r.err, "quire-bind: note: " + program + " is the program the issue was bound onto, kept as data only; " +
                       folder_.path("parts") + "/issue.toml binds the issue onto the reader here\n" +
                       "quire-bind: note: built with --reader " + program + " it gives " + bound +
                       " back byte for byte\n");
  // Besides the manifest and the program there are seven files here, matching the 7 objects
  // inspect counts in the same sample. Font slot 1 has no file, so no slot-01 is expected.
  for (const char* name : {"issue.toml", "original-program.bin", "fonts/slot-00.fon", "pictures/startup-00.gif",
                           "pictures/farewell-00.gif", "section-0/item-00.gif",
                           "section-0/page-A/item-00.gif", "section-0/page-A/item-01.qtext",
                           "section-1/page-A/item-00.gif"})
    EXPECT_TRUE(std::filesystem::exists(folder_.path("parts/") + name)) << name;
  // The sample was bound onto the unstripped quire, and unbind gives that program back with the
  // stamp as it was before binding.
  EXPECT_EQ(bytes_of(program), bytes_of(quire_path()));
  using std::filesystem::perms;
  EXPECT_EQ(std::filesystem::status(program).permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec),
            perms::none);
  EXPECT_EQ(bytes_of(folder_.path("parts/fonts/slot-00.fon")), bytes_of(folder_.path("f.fon")));
  const std::vector<uint8_t> manifest = bytes_of(folder_.path("parts/issue.toml"));
  // The manifest names no reader, so the choice stays with --reader or the tool's default in the
  // two builds below.
  EXPECT_EQ(std::string(manifest.begin(), manifest.end()).find("reader"), std::string::npos);

  r = bind_tool({"build", folder_.path("parts/issue.toml"), "-o", folder_.path("again"), "--reader", program});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(bytes_of(folder_.path("again")), bytes_of(bound));
  // Without it, the issue goes onto the reader here.
  r = bind_tool({"build", folder_.path("parts/issue.toml"), "-o", folder_.path("here")});
  ASSERT_EQ(r.status, 0) << r.err;
  BoundReaderFile here(folder_.path("here"));
  // Taking the old reader's length from the bound file leaves the length of the issue data, which
  // must be the same behind the stripped reader. Only sizes are compared, because the offsets
  // stored in the issue count from the start of the file and move with the reader's length.
  EXPECT_EQ(here.size(), bytes_of(bound).size() - bytes_of(quire_path()).size() + bytes_of(stripped_quire_path()).size());
}

TEST_F(ToolTest, UnbindRefusesObjectsOutsideTheFile) {
  const std::string bound = folder_.bind_or_fail(kSampleManifest);
  BoundReaderFile file(bound);
  file.put_header_dword(720, 1u << 24);  // start-up picture 0's size
  // The stamp has to be written afresh here, so that the refusal comes from the object's size and
  // not from a bad checksum.
  file.save();
  const ProcessResult r = bind_tool({"unbind", bound, "-o", folder_.path("parts")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quire-bind: " + bound +
                       ": the object for pictures/startup-00.gif lies outside the file\n");
  // A refused unbind leaves no folder behind, not even a partly filled one.
  EXPECT_FALSE(std::filesystem::exists(folder_.path("parts")));
}

TEST_F(ToolTest, UnbindSaysWhenTheBytesWouldDiffer) {
  const std::string bound = folder_.bind_or_fail(kSampleManifest);
  BoundReaderFile file(bound);
  // This word has no place in the manifest, so a rebuild would write 1 again and the two files
  // would differ. The objects can still be taken out, so unbind ends with status 0 and a warning
  // instead of refusing.
  file.put_header_word(0, 7);  // reserved: build always writes 1
  file.save();
  const ProcessResult r = bind_tool({"unbind", bound, "-o", folder_.path("parts")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("warning: " + bound + " is not laid out as build lays issues out"),
            std::string::npos)
      << r.err;
}

}  // namespace
