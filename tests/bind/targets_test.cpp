// The systems quire-bind binds for: telling a reader's system from its
// file, --target against the reader named, and rebind.
#include <gtest/gtest.h>

#include <filesystem>

#include "object_folder.h"
#include "objects.h"
#include "pe_signature.h"
#include "readers.h"

namespace {

// An MS-DOS header whose e_lfanew (at 0x3C) is `pointer`, then "PE\0\0" at 0x40.
std::vector<uint8_t> pe_file(uint32_t pointer) {
  std::vector<uint8_t> file(0x48, 0);
  file[0] = 'M', file[1] = 'Z';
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
  EXPECT_EQ(r.err.rfind("quire-bind: --target is linux or windows, not 'dos'\n", 0), 0u) << r.err;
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

}  // namespace
