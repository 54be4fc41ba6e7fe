// quire-bind new: the template builds without a warning, and every screen
// of it shows something, the long text in the text reader among them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "object_folder.h"

namespace {

// Runs quire-bind as a child process and judges it by its exit status, its standard error and the
// files it leaves. The first test chains new, build and render, each step working on what the one
// before wrote, so an ASSERT stops it at the first failure. The second gives new a folder that
// holds a file, then an empty one.
class NewIssueTest : public BindToolTest {};

// A file that cannot be opened reads as "", so it shows up as a failed comparison in the caller.
std::string text_of(const std::string& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

TEST_F(NewIssueTest, BuildsStrictlyAndRendersEveryScreen) {
  const std::string dir = folder_.path("mine");
  ProcessResult r = bind_tool({"new", dir});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string manifest = text_of(dir + "/issue.toml");
  // Searching backwards from position 0 can match only at the very start.
  EXPECT_EQ(manifest.rfind("#:schema ./issue.schema.json\n", 0), 0u);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir + "/issue.schema.json"));
  const std::string readme = text_of(dir + "/README.md");
  EXPECT_EQ(std::count(readme.begin(), readme.end(), '\n'), 3) << readme;

  r = bind_tool({"build", "--strict", dir + "/issue.toml", "-o", folder_.path("mine.issue")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");

  r = bind_tool({"render", folder_.path("mine.issue"), "-o", folder_.path("shots")});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream screens(text_of(folder_.path("shots/screens.tsv")));
  std::string line;
  std::getline(screens, line);  // the heading
  std::set<std::string> kinds;
  int reader_pages = 0;
  while (std::getline(screens, line)) {
    const std::string file = line.substr(0, line.find('\t'));
    // For "s0-A.png\tpage\t...", file.size() is 8, so the kind starts at 9; the next tab is at 13,
    // giving 13 - 8 - 1 = 4 characters, "page".
    const std::string kind = line.substr(file.size() + 1, line.find('\t', file.size() + 1) - file.size() - 1);
    // Only pages keep their file name, so repeated reader screens collapse into one entry while
    // each page must appear by name.
    kinds.insert(kind + (kind == "page" ? " " + file : ""));
    reader_pages += kind == "reader";
    // Drawn: more than one colour on the screen.
    const PngImage screen = folder_.snapshot("shots/" + file);
    std::set<int> colours;
    for (int y = 0; y < screen.height; y += 3)
      for (int x = 0; x < screen.width; x += 3) colours.insert(screen.index(x, y));
    EXPECT_GT(colours.size(), 2u) << file;
  }
  const std::set<std::string> wanted = {"startup", "photo", "reader", "page s0-A.png", "page s0-B.png",
                                        "page s1-A.png", "page s1-B.png"};
  EXPECT_EQ(kinds, wanted);
  EXPECT_GE(reader_pages, 2) << "the long text takes more than one page of the text reader";
}

TEST_F(NewIssueTest, OnlyANewOrEmptyFolder) {
  folder_.write("full/mine.txt", "mine");
  const ProcessResult r = bind_tool({"new", folder_.path("full")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("quire-bind: "), std::string::npos) << r.err;
  EXPECT_EQ(text_of(folder_.path("full/mine.txt")), "mine");
  // The refused run must not have added anything beside mine.txt either.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path("full")), {}), 1);
  std::filesystem::create_directory(folder_.path("empty"));
  EXPECT_EQ(bind_tool({"new", folder_.path("empty")}).status, 0);
  EXPECT_TRUE(std::filesystem::exists(folder_.path("empty/issue.toml")));
}

}  // namespace
