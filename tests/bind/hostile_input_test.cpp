// quire-bind given what it should not be given: outputs that are its own
// inputs or special files, folders where files belong, folders that are not
// empty, readers that cannot be bound onto, stripped issues, readers that
// hang. Each is refused with a message, and nothing is replaced, left half
// written or left behind.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "convert/image.h"
#include "object_folder.h"

namespace {

namespace fs = std::filesystem;

class HostileInputTest : public BindToolTest {
 protected:
  void SetUp() override {
    BindToolTest::SetUp();
    folder_.write("issue.toml", kSampleManifest);
    folder_.copy(quire_path(), "reader");
  }

  ProcessResult build_to(const std::string& out) {
    return bind_tool({"build", folder_.path("issue.toml"), "-o", out, "--reader", folder_.path("reader")});
  }

  // The names in a folder, sorted.
  std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(HostileInputTest, TheOutputIsNeverAnInputNorASpecialFile) {
  fs::create_hard_link(folder_.path("issue.toml"), folder_.path("manifest-link"));
  fs::create_symlink(folder_.path("t.qtext"), folder_.path("symlink"));
  ASSERT_EQ(mkfifo(folder_.path("fifo").c_str(), 0600), 0);
  fs::create_directory(folder_.path("folder"));
  folder_.copy(quire_bind_path(), "quire-bind");
  fs::permissions(folder_.path("quire-bind"), fs::perms::owner_all);
  const std::vector<std::string> before = names_in(folder_.path());
  struct Case {
    std::string out;
    std::string why;
    std::string tool = quire_bind_path();
  } cases[] = {
      {folder_.path("issue.toml"), "it is one of the files this build reads"},
      {folder_.path("manifest-link"), "it is one of the files this build reads"},
      {folder_.path("reader"), "it is one of the files this build reads"},
      {folder_.path("a.gif"), "it is one of the files this build reads"},
      {folder_.path("f.fon"), "it is one of the files this build reads"},
      {folder_.path("symlink"), "it is a symbolic link"},
      {folder_.path("fifo"), "it is a FIFO, not a regular file"},
      {folder_.path("folder"), "it is a folder, not a file"},
      {folder_.path("quire-bind"), "it is the program running, quire-bind itself", folder_.path("quire-bind")},
  };
  const std::vector<uint8_t> manifest = bytes_of(folder_.path("issue.toml")), gif = bytes_of(folder_.path("a.gif"));
  for (const Case& c : cases) {
    const ProcessResult r = run_process(
        {c.tool, "build", folder_.path("issue.toml"), "-o", c.out, "--reader", folder_.path("reader")});
    EXPECT_EQ(r.status, 1) << c.out;
    EXPECT_NE(r.err.find("quire-bind: will not write '" + c.out + "': " + c.why + "\n"), std::string::npos) << r.err;
  }
  EXPECT_EQ(bytes_of(folder_.path("issue.toml")), manifest);
  EXPECT_EQ(bytes_of(folder_.path("a.gif")), gif);
  EXPECT_EQ(bytes_of(folder_.path("reader")), bytes_of(quire_path()));
  EXPECT_EQ(bytes_of(folder_.path("quire-bind")), bytes_of(quire_bind_path()));
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(folder_.path("fifo"))));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder_.path("symlink"))));
  EXPECT_EQ(names_in(folder_.path()), before) << "no temporary file is left";
  // An ordinary file is replaced as before.
  folder_.write("old", "old");
  EXPECT_EQ(build_to(folder_.path("old")).status, 0);
}

TEST_F(HostileInputTest, AFolderOrAFifoWhereAFileBelongs) {
  fs::create_directory(folder_.path("dir"));
  ASSERT_EQ(mkfifo(folder_.path("fifo").c_str(), 0600), 0);
  const std::string dir = folder_.path("dir");
  const std::string bound = folder_.bind_or_fail(kSampleManifest, "bound");
  auto manifest_naming = [&](const std::string& field, const std::string& value) {
    std::string text = kSampleManifest;
    const std::string from = field + " = \"" + (field == "file" ? "f.fon" : "t.qtext") + "\"";
    text.replace(text.find(from), from.size(), field + " = \"" + value + "\"");
    folder_.write("named.toml", text);
    return folder_.path("named.toml");
  };
  const std::vector<std::vector<std::string>> commands = {
      {"build", dir, "-o", folder_.path("out")},
      {"build", folder_.path("fifo"), "-o", folder_.path("out")},
      {"build", manifest_naming("file", "dir"), "-o", folder_.path("out")},
      {"build", folder_.path("issue.toml"), "-o", folder_.path("out"), "--reader", dir},
      {"build", folder_.path("issue.toml"), "-o", folder_.path("out"), "--reader", folder_.path("fifo")},
      {"inspect", dir},
      {"inspect", folder_.path("fifo")},
      {"unbind", dir, "-o", folder_.path("parts")},
      {"render", dir, "-o", folder_.path("shots")},
  };
  for (const std::vector<std::string>& args : commands) {
    const ProcessResult r = bind_tool(args);
    EXPECT_EQ(r.status, 1) << testing::PrintToString(args) << r.err;
    EXPECT_TRUE(r.err.find("it is a folder, not a file") != std::string::npos ||
                r.err.find("it is a FIFO, not a regular file") != std::string::npos)
        << testing::PrintToString(args) << r.err;
  }
  // A picture and a text named by a folder, in an item.
  std::string text = std::string(kSampleManifest);
  text.replace(text.find("\"t.qtext\""), 9, "\"dir\"");
  folder_.write("named.toml", text);
  ProcessResult r = bind_tool({"build", folder_.path("named.toml"), "-o", folder_.path("out")});
  EXPECT_NE(r.err.find("items[1].file: cannot read '" + dir + "': it is a folder, not a file"), std::string::npos)
      << r.err;
  text = kSampleManifest;
  text.replace(text.find("startup_pictures = [\"a.gif\"]"), 28, "startup_pictures = [\"fifo\"]");
  folder_.write("named.toml", text);
  r = bind_tool({"build", folder_.path("named.toml"), "-o", folder_.path("out")});
  EXPECT_NE(r.err.find("startup_pictures[0]: cannot read '" + folder_.path("fifo") + "': it is a FIFO"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(folder_.path("out")));
}

// A PNG whose data chunk claims 3.9 GB: the decoder gives up without a
// reason, which once made quire-bind crash; one cut after its header made
// the decoder name a chunk of no letters ("cannot read the picture ()").
// (In a process of its own, since the decoder's reason is left over from
// any earlier failure.)
TEST_F(HostileInputTest, APictureTheDecoderGivesNoReasonFor) {
  convert::save_png(convert::RgbImage(20, 10), folder_.path("p.png"));
  const std::vector<uint8_t> whole = bytes_of(folder_.path("p.png"));
  std::vector<uint8_t> huge = whole;
  huge.at(33) = 0xEC;  // the high byte of the length of the chunk after IHDR
  // A chunk that claims a gigabyte the file does not hold: the decoder once
  // grew its buffer to the claim first.
  std::vector<uint8_t> claims = whole;
  claims.at(33) = 0x40;
  const struct {
    std::vector<uint8_t> png;
    const char* why;
  } cases[] = {
      {huge, "damaged picture"},
      {claims, "the PNG is cut short"},
      {std::vector<uint8_t>(whole.begin(), whole.begin() + 33), "the PNG is cut short"},
      {std::vector<uint8_t>(whole.begin(), whole.begin() + 40), "the PNG is cut short"},
  };
  folder_.write("issue.toml", "[[sections]]\nlabel = \"0\"\n[[sections.pages]]\n"
                              "items = [{ kind = \"image\", file = \"p.png\", x = 0, y = 0, width = 22, height = 11 }]\n");
  for (const auto& c : cases) {
    folder_.write("p.png", std::string(c.png.begin(), c.png.end()));
    const ProcessResult r = build_to(folder_.path("out"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(std::string("items[0].file: p.png: cannot read the picture (") + c.why + ")"),
              std::string::npos)
        << r.err;
  }
}

// unbind and render fill only a new or an empty folder, and never through a
// link: a link planted in the folder (to a file outside it that a write
// would replace) makes it a folder that is not empty.
TEST_F(HostileInputTest, UnbindAndRenderFillOnlyANewOrEmptyFolderAndUndoAFailure) {
  const std::string bound = folder_.bind_or_fail(kSampleManifest, "bound");
  folder_.write("outside.txt", "outside");
  for (const std::string command : {"unbind", "render"}) {
    SCOPED_TRACE(command);
    const std::string used = folder_.path(command + "-used"), planted = folder_.path(command + "-planted");
    // A folder with files in it is left as it is.
    folder_.write(command + "-used/stale.gif", "stale");
    fs::create_directory(planted);
    fs::create_symlink(folder_.path("outside.txt"), planted + "/index.html");
    for (const std::string& dir : {used, planted}) {
      const ProcessResult r = bind_tool({command, bound, "-o", dir});
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, "quire-bind: will not write into '" + dir +
                           "': the folder is not empty (its files would mix with the new ones)\n");
    }
    EXPECT_EQ(names_in(used), std::vector<std::string>{"stale.gif"});
    EXPECT_EQ(names_in(planted), std::vector<std::string>{"index.html"});
    EXPECT_EQ(bytes_of(folder_.path("outside.txt")), std::vector<uint8_t>({'o', 'u', 't', 's', 'i', 'd', 'e'}));
    // Nor is a link to a folder followed.
    const std::string elsewhere = folder_.path(command + "-elsewhere"), link = folder_.path(command + "-link");
    fs::create_directory(elsewhere);
    fs::create_directory_symlink(elsewhere, link);
    ProcessResult r = bind_tool({command, bound, "-o", link});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("it exists and is not a folder"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(elsewhere));
    // An empty folder is taken.
    const std::string empty = folder_.path(command + "-empty");
    fs::create_directory(empty);
    r = bind_tool({command, bound, "-o", empty});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(empty + (command == "unbind" ? "/issue.toml" : "/index.html")));
  }
  // A file-size limit that the copy of the sender's program runs into,
  // after the objects are written: all of it goes again, the folder made
  // for it included.
  const ProcessResult r = run_process({"/usr/bin/prlimit", "--fsize=200000", quire_bind_path(), "unbind", bound,
                                       "-o", folder_.path("limited/parts")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("quire-bind: cannot write '" + folder_.path("limited/parts") +
                       "/original-program.bin': File too large"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(folder_.path("limited")));
}

TEST_F(HostileInputTest, OnlyAnUnboundReaderIsBoundOnto) {
  // The reader's block, as a reader is built, then with one field set.
  BoundReaderFile reader(folder_.path("reader"));
  const size_t block = reader.stamp_at();
  struct Case {
    const char* name;
    size_t at;
    const char* why;
  } cases[] = {
      {"a stamp", block + 22, "the reader's stamp block is not in the unbound state"},
      {"a header offset", block + 26, "the reader's stamp block is not in the unbound state"},
      {"a checksum", block + 30, "the reader already carries an issue"},
      {"no marker", block, "not a reader quire-bind can bind onto: no stamp block"},
  };
  for (const Case& c : cases) {
    folder_.copy(quire_path(), "reader");
    BoundReaderFile patched(folder_.path("reader"));
    patched.put_byte(c.at, 0x41);
    patched.save(/*restamp=*/false);
    const ProcessResult r = build_to(folder_.path("out"));
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_NE(r.err.find("quire-bind: " + folder_.path("reader") + ": " + c.why), std::string::npos)
        << c.name << ": " << r.err;
    EXPECT_FALSE(fs::exists(folder_.path("out"))) << c.name;
  }
}

TEST_F(HostileInputTest, AStrippedIssueIsNamedSo) {
  const std::string bound = folder_.bind_or_fail(kSampleManifest, "bound");
  const ProcessResult strip = run_process({"/usr/bin/strip", "-o", folder_.path("stripped"), bound});
  ASSERT_EQ(strip.status, 0) << strip.err;
  for (const std::string command : {"inspect", "unbind", "render"}) {
    std::vector<std::string> args = {command, folder_.path("stripped")};
    if (command != "inspect") args.insert(args.end(), {"-o", folder_.path(command + "-out")});
    const ProcessResult r = bind_tool(args);
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_NE((r.out + r.err).find("the issue data is missing: was this file stripped?"), std::string::npos)
        << command << ": " << r.out << r.err;
  }
  // The reader's own message for that case is its own.
  const ProcessResult run = folder_.run_reader(folder_.path("stripped"), "");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out.find("stripped"), std::string::npos) << run.out;
}

// A start-up picture of no bytes is a damaged issue, refused as quire-open
// refuses it.
TEST_F(HostileInputTest, RenderRefusesADamagedIssue) {
  const std::string bound = folder_.bind_or_fail(kSampleManifest, "bound");
  BoundReaderFile file(bound);
  file.put_header_dword(720, 0);  // start-up picture 0's size
  file.save();
  const ProcessResult r = bind_tool({"render", bound, "-o", folder_.path("shots")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quire-bind: " + bound +
                       ": a damaged issue: start-up picture 0: not a GIF picture (no GIF87a or GIF89a signature)\n");
  EXPECT_FALSE(fs::exists(folder_.path("shots")));
}

// render gives a reader that does not finish its script SIGTERM, so that it
// cleans up, and SIGKILL only when it will not go; its temporary files are
// in a folder of render's own, removed afterwards. The "reader" here
// (--reader) is an unbound reader whose first bytes are a shell script that
// makes a temporary file and waits, as a hung reader would.
TEST_F(HostileInputTest, RenderEndsAHungReaderGentlyAndLeavesNothing) {
  const std::string bound = folder_.bind_or_fail(kSampleManifest, "bound");
  fs::create_directory(folder_.path("tmp"));
  struct Case {
    const char* name;
    const char* on_term;  // the script's trap
    bool marked;          // whether the trap leaves its mark
  } cases[] = {
      {"ends on SIGTERM", "touch \"$MARK\"; rm -f \"$TMPDIR/font\"; exit 1", true},
      {"ignores SIGTERM", "", false},
  };
  for (const Case& c : cases) {
    folder_.copy(quire_path(), "hung");
    const std::string script = std::string("#!/bin/sh\ntrap '") + c.on_term +
                               "' TERM\necho font > \"$TMPDIR/font\"\nwhile :; do sleep 0.05; done\n";
    {
      std::fstream f(folder_.path("hung"), std::ios::in | std::ios::out | std::ios::binary);
      f.write(script.data(), static_cast<std::streamsize>(script.size()));
    }
    const ProcessResult r = bind_tool({"render", bound, "-o", folder_.path("shots"), "--reader",
                                       folder_.path("hung"), "--time-limit", "1"},
                                      {{"TMPDIR", folder_.path("tmp")}, {"MARK", folder_.path("mark")}});
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_NE(r.err.find("did not finish its script within 1 s"), std::string::npos) << c.name << ": " << r.err;
    EXPECT_EQ(fs::exists(folder_.path("mark")), c.marked) << c.name;
    EXPECT_TRUE(fs::is_empty(folder_.path("tmp"))) << c.name << ": render's private folder is gone";
    for (const std::string& name : names_in(folder_.path()))
      EXPECT_NE(name.rfind("shots", 0), 0u) << c.name << ": " << name << " is left of a failed render";
    fs::remove(folder_.path("mark"));
  }
}

}  // namespace
