// The systems quire-bind binds for: telling a reader's system from its
// file, --target against the reader named, and rebind.
#include <gtest/gtest.h>

#include <filesystem>

#include "object_folder.h"
#include "objects.h"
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
