// The systems quire-bind binds for: telling a reader's system from its
// file, --target against the reader named, and rebind.
#include <gtest/gtest.h>

#include <filesystem>

#include "object_folder.h"
#include "objects.h"
#include "executable_image.h"
#include "readers.h"

namespace {

// An MS-DOS header whose e_lfanew (at 0x3C) is `pointer`, then "PE\0\0" at 0x40.
std::vector<uint8_t> pe_file(uint32_t pointer) {
  // 0x48 is 72 bytes: the header, the four signature bytes at 0x40 and four more. The zero fill
  // also supplies the two NULs that end the signature.
  std::vector<uint8_t> file(0x48, 0);
  file[0] = 'M', file[1] = 'Z';
  // The pointer is stored low byte first: 0x40 becomes 40 00 00 00.
  for (int i = 0; i < 4; ++i) file[0x3C + i] = static_cast<uint8_t>(pointer >> (8 * i));
  file[0x40] = 'P', file[0x41] = 'E';
  return file;
}

TEST(Targets, AReadersFileTellsItsSystem) {
  Target target;
  EXPECT_TRUE(target_of_reader(file_bytes(quire_path()), &target));
  EXPECT_EQ(target, Target::kLinux);
  EXPECT_TRUE(target_of_reader(pe_file(0x40), &target));
  EXPECT_EQ(target, Target::kWindows);
  // Each file fails at a different step. A pointer of 0x3C leads to the pointer's own bytes, 3C 00
  // 00 00. From 0x45 a four-byte signature would end at 0x49, one past the 0x48 bytes there are.
  // 0xFFFFFFFF + 4 wraps to 3 in 32 bits, so a bounds check done that way would wrongly pass.
  const struct {
    const char* what;
    std::vector<uint8_t> file;
  } neither[] = {
      {"nothing", {}},
      {"a cut ELF magic", {0x7F, 'E', 'L'}},
      {"MZ pointing at no PE signature", pe_file(0x3C)},
      {"MZ pointing past the end", pe_file(0x45)},
      {"MZ pointing far past the end", pe_file(0xFFFFFFFFu)},
  };
  for (const auto& n : neither) EXPECT_FALSE(target_of_reader(n.file, &target)) << n.what;

  // The word must match exactly: another case, a short form, an empty word and a trailing space
  // are all refused.
  for (const char* word : {"Linux", "win", "", "windows "}) EXPECT_FALSE(parse_target(word, &target)) << word;
  EXPECT_TRUE(parse_target("windows", &target));
  EXPECT_EQ(target, Target::kWindows);
}

// A PE32+ program of 0x200 bytes whose security entry names `size` bytes
// at `offset`; `table` bytes of a certificate table follow it.
std::vector<uint8_t> signed_pe(uint32_t offset, uint32_t size, size_t table) {
  std::vector<uint8_t> file = pe_file(0x40);
  file.resize(0x200, 0x11);
  auto put = [&](size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  put(0x40 + 4 + 16, 240, 2);  // SizeOfOptionalHeader
  put(0x58, 0x20B, 2);         // PE32+
  put(0x58 + 0x40, 0xDEADBEEF, 4);  // a signing tool's CheckSum
  put(0x58 + 0x6C, 16, 4);     // NumberOfRvaAndSizes
  put(0x58 + 0x70 + 32, offset, 4);
  put(0x58 + 0x70 + 36, size, 4);
  file.resize(file.size() + table, 0x5A);
  return file;
}

TEST(Targets, ASignatureComesOffTheEndOfAProgram) {
  std::vector<uint8_t> file = signed_pe(0x200, 24, 24);
  bool removed = false;
  std::string error;
  ASSERT_TRUE(remove_signature(&file, &removed, &error)) << error;
  EXPECT_TRUE(removed);
  EXPECT_EQ(file.size(), 0x200u);
  EXPECT_FALSE(certificate_table(file).has_value()) << "the security entry is left";
  // The checksum made again: the words of the file with the field left out,
  // carries folded, plus the length.
  uint32_t sum = 0;
  for (size_t at = 0; at < file.size(); at += 2) {
    if (at >= 0x98 && at < 0x9C) continue;
    sum += file[at] | file[at + 1] << 8;
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  EXPECT_EQ(file[0x98] | file[0x99] << 8 | file[0x9A] << 16 | static_cast<uint32_t>(file[0x9B]) << 24,
            sum + 0x200u);

  // Nothing to take off an unsigned program, or a file that is no program.
  for (std::vector<uint8_t> unsigned_file : {signed_pe(0, 0, 0), std::vector<uint8_t>(100, 7)}) {
    const std::vector<uint8_t> before = unsigned_file;
    EXPECT_TRUE(remove_signature(&unsigned_file, &removed, &error));
    EXPECT_FALSE(removed);
    EXPECT_TRUE(unsigned_file == before);
  }
  // A table that is not where signing tools put it is refused, the file
  // left as it was.
  for (std::vector<uint8_t> odd : {signed_pe(0x200, 24, 40), signed_pe(0x200, 64, 24), signed_pe(0xFFFFFFF0u, 64, 24)}) {
    const std::vector<uint8_t> before = odd;
    EXPECT_FALSE(remove_signature(&odd, &removed, &error));
    EXPECT_NE(error.find("not at the end of the file"), std::string::npos) << error;
    EXPECT_TRUE(odd == before);
  }
}

// Runs the tool with nothing but its path and the given arguments, and leaves --reader to the
// tests that need it.
class TargetToolTest : public ObjectFolderTest {
 protected:
  ProcessResult bind_tool(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {quire_bind_path()};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_process(argv);
  }
};

TEST_F(TargetToolTest, AReaderOfTheOtherSystemIsRefused) {
  folder_.write("issue.toml", kSampleManifest);
  ProcessResult r = bind_tool({"build", folder_.path("issue.toml"), "-o", folder_.path("out"), "--target",
                               "windows", "--reader", quire_path()});
  const std::string refusal = "quire-bind: " + quire_path() + " is a Linux reader, not a Windows one\n";
  EXPECT_EQ(r.status, 1);
  // (after the warnings about the sample's pictures)
  ASSERT_GE(r.err.size(), refusal.size());
  EXPECT_EQ(r.err.substr(r.err.size() - refusal.size()), refusal);
  const std::string bound = folder_.bind_or_fail(kSampleManifest);
  r = bind_tool({"rebind", bound, "-o", folder_.path("out"), "--target", "windows", "--reader", quire_path()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, refusal);
  r = bind_tool({"rebind", bound, "-o", folder_.path("out"), "--target", "dos"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.rfind("quire-bind: --target is linux, windows or portable, not 'dos'\n", 0), 0u) << r.err;
  EXPECT_FALSE(std::filesystem::exists(folder_.path("out")));
}

// Onto a reader of its own kind rebind gives the file back as it was; a
// damaged issue is not carried over.
TEST_F(TargetToolTest, RebindKeepsTheIssueAndRefusesADamagedOne) {
  const std::string bound = folder_.bind_or_fail(kSampleManifest);
  ProcessResult r =
      bind_tool({"rebind", bound, "-o", folder_.path("again"), "--target", "linux", "--reader", quire_path()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(file_bytes(folder_.path("again")) == file_bytes(bound));

  BoundReaderFile file(bound);
  file.put_byte(file.stamp_at() + 7, file.byte_at(file.stamp_at() + 7) ^ 0x5A);
  file.save(false);
  r = bind_tool({"rebind", bound, "-o", folder_.path("damaged"), "--target", "linux"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("not a sound issue: "), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(folder_.path("damaged")));
}

// The portable file: built, and rebound to and from the Linux reader, byte
// for byte what a build of the same manifest gives in every direction. It
// is no program (not executable, no ELF), and inspect, unbind and a build
// of what unbind wrote take it. (The Windows directions: the tests under
// wine.)
TEST_F(TargetToolTest, ThePortableFileRoundTripsByteForByte) {
  folder_.write("issue.toml", kSampleManifest);
  const std::string manifest = folder_.path("issue.toml");
  auto out = [&](const char* name) { return folder_.path(name); };
  ASSERT_EQ(bind_tool({"build", manifest, "-o", out("built.quire"), "--target", "portable"}).status, 0);
  ASSERT_EQ(bind_tool({"build", manifest, "-o", out("built"), "--target", "linux", "--reader", quire_path()}).status, 0);
  const std::vector<uint8_t> portable = file_bytes(out("built.quire")), linux_issue = file_bytes(out("built"));
  ASSERT_GT(portable.size(), 64u);
  EXPECT_EQ(std::string(portable.begin(), portable.begin() + 25), "quire issue file, format ");
  EXPECT_EQ(std::filesystem::status(out("built.quire")).permissions() & std::filesystem::perms::owner_exec,
            std::filesystem::perms::none);
  Target kind;
  ASSERT_TRUE(target_of_reader(portable, &kind));
  EXPECT_EQ(kind, Target::kPortable);

  const struct {
    const char* from;
    const char* target;
    const char* to;
    const std::vector<uint8_t>& want;
  } rebinds[] = {
      {"built", "portable", "linux-to-portable", portable},
      {"built.quire", "linux", "portable-to-linux", linux_issue},
      {"built.quire", "portable", "portable-to-portable", portable},
  };
  for (const auto& r : rebinds) {
    std::vector<std::string> args = {"rebind", out(r.from), "-o", out(r.to), "--target", r.target};
    if (std::string(r.target) == "linux") args.insert(args.end(), {"--reader", quire_path()});
    const ProcessResult done = bind_tool(args);
    ASSERT_EQ(done.status, 0) << r.to << ": " << done.err;
    EXPECT_TRUE(file_bytes(out(r.to)) == r.want) << r.to;
  }

  const ProcessResult inspected = bind_tool({"inspect", out("built.quire")});
  EXPECT_EQ(inspected.status, 0) << inspected.out;
  EXPECT_NE(inspected.out.find("stamp block at 123: "), std::string::npos) << "where docs/manifest.md says";
  EXPECT_NE(inspected.out.find("note: a portable issue file (format 1): no program"), std::string::npos)
      << inspected.out;
  const ProcessResult unbound = bind_tool({"unbind", out("built.quire"), "-o", out("parts")});
  ASSERT_EQ(unbound.status, 0) << unbound.err;
  EXPECT_NE(unbound.err.find("built with --target portable it gives"), std::string::npos) << unbound.err;
  EXPECT_FALSE(std::filesystem::exists(out("parts/original-program.bin"))) << "no program to keep";
  ASSERT_EQ(bind_tool({"build", out("parts/issue.toml"), "-o", out("again.quire"), "--target", "portable"}).status, 0);
  EXPECT_TRUE(file_bytes(out("again.quire")) == portable);

  // render shows its screens as it shows the bound issue's.
  ASSERT_EQ(bind_tool({"render", out("built"), "-o", out("shots")}).status, 0);
  ASSERT_EQ(bind_tool({"render", out("built.quire"), "-o", out("portable-shots")}).status, 0);
  int screens = 0;
  for (const auto& shot : std::filesystem::directory_iterator(out("shots"))) {
    if (shot.path().extension() != ".png") continue;
    ++screens;
    EXPECT_TRUE(file_bytes(shot.path()) == file_bytes(out("portable-shots/") + shot.path().filename().string()))
        << shot.path().filename();
  }
  EXPECT_GT(screens, 0);
}

// What the portable file is bound onto is its own header: a reader named
// with it, or none named for a rebind of it, is a mistake; a header of a
// format this quire does not know, or a damaged one, makes the file unsound.
TEST_F(TargetToolTest, ThePortableFileRefusesWhatDoesNotFitIt) {
  folder_.write("issue.toml", kSampleManifest);
  ProcessResult r = bind_tool({"build", folder_.path("issue.toml"), "-o", folder_.path("x.quire"), "--target",
                               "portable", "--reader", quire_path()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("--target portable binds onto no reader; leave out --reader"), std::string::npos) << r.err;
  ASSERT_EQ(bind_tool({"build", folder_.path("issue.toml"), "-o", folder_.path("x.quire"), "--target", "portable"})
                .status,
            0);
  r = bind_tool({"rebind", folder_.path("x.quire"), "-o", folder_.path("y")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("a portable issue file; --target says what to bind it as"), std::string::npos) << r.err;

  const struct {
    size_t at;
    char byte;
    const char* problem;
  } damages[] = {{25, '2', "a portable issue file of format 2, which this quire does not know"},
                 {30, 'X', "a portable issue file whose header is damaged"}};
  for (const auto& d : damages) {
    std::vector<uint8_t> bytes = file_bytes(folder_.path("x.quire"));
    bytes[d.at] = static_cast<uint8_t>(d.byte);
    std::string error;
    ASSERT_TRUE(write_file_atomically(folder_.path("damaged.quire"), bytes, false, &error)) << error;
    r = bind_tool({"inspect", folder_.path("damaged.quire")});
    EXPECT_EQ(r.status, 1) << d.problem;
    EXPECT_NE(r.out.find(d.problem), std::string::npos) << r.out;
  }
}

}  // namespace
