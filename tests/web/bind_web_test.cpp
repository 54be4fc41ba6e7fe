// quire-bind web: the page, the reader and the issue in one folder, the page
// naming the issue it opens; the page alone without one; refusals. The web
// reader's two built files are stood in for (the browser test serves the
// real ones); the page is the project's own.
#include <gtest/gtest.h>

#include <filesystem>

#include "whole_files.h"
#include "support/e2e.h"
#include "web.h"

namespace fs = std::filesystem;

namespace {

const char* const kSiteFiles[] = {"index.html",       "quire-page.css",   "quire-page.js",
                                  "quire-stamp.js",   "quire-reading.css", "quire-reading.js",
                                  "quire-touch.js",   "quire.js",         "quire.wasm"};
const char* const kPlaceholder = "<meta name=\"quire-issue\" content=\"\">";

std::string text_of(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(read_whole_file(path, &bytes, &error)) << error;
  return std::string(bytes.begin(), bytes.end());
}

class BindWebTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* file : {"index.html", "quire-page.css", "quire-page.js", "quire-stamp.js",
                             "quire-reading.css", "quire-reading.js", "quire-touch.js"})
      folder_.copy(std::string(QUIRE_PAGE_DIR) + "/" + file, std::string("reader/") + file);
    folder_.write("reader/quire.js", "var createQuire;\n");
    folder_.write("reader/quire.wasm", std::string("\0asm\1\0\0\0", 8));
    issue_ = folder_.bind_or_fail("[[sections]]\nlabel = \"0\"\n[[sections.pages]]\n");
  }

  ProcessResult web(std::vector<std::string> args) const {
    args.insert(args.begin(), {quire_bind_path(), "web"});
    args.insert(args.end(), {"--reader", folder_.path("reader")});
    return run_process(args);
  }

  E2eFolder folder_;
  std::string issue_;
};

TEST_F(BindWebTest, WritesThePageTheReaderAndTheIssueItOpens) {
  const ProcessResult r = web({issue_, "-o", folder_.path("site")});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* file : kSiteFiles) {
    if (std::string(file) == "index.html") continue;
    EXPECT_EQ(text_of(folder_.path("site/") + file), text_of(folder_.path("reader/") + file)) << file;
  }
  EXPECT_EQ(text_of(folder_.path("site/issue")), text_of(issue_));
  const std::string page = text_of(folder_.path("site/index.html"));
  EXPECT_NE(page.find("<meta name=\"quire-issue\" content=\"issue\">"), std::string::npos);
  EXPECT_EQ(page.find(kPlaceholder), std::string::npos);
}

TEST_F(BindWebTest, WithoutAnIssueThePageWaitsForADroppedFile) {
  const ProcessResult r = web({"-o", folder_.path("site")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(text_of(folder_.path("site/index.html")), text_of(folder_.path("reader/index.html")));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path("site")), fs::directory_iterator()),
            std::ssize(kSiteFiles));
}

TEST_F(BindWebTest, AnIssueNameIsOnePathSegmentSafeInThePage) {
  struct {
    const char* name;
    const char* content;
  } cases[] = {
      {"quire-demo", "quire-demo"},
      {"my issue #1.bin", "my%20issue%20%231.bin"},
      {"\"><script>x", "%22%3E%3Cscript%3Ex"},
      {"caf\xc3\xa9?a=b&c", "caf%C3%A9%3Fa%3Db%26c"},
  };
  for (const auto& c : cases) {
    std::string page = std::string("<head>") + kPlaceholder + "</head>";
    ASSERT_TRUE(name_issue_in_page(&page, c.name));
    EXPECT_EQ(page, std::string("<head><meta name=\"quire-issue\" content=\"") + c.content + "\"></head>");
  }
  std::string no_place = "<head></head>";
  EXPECT_FALSE(name_issue_in_page(&no_place, "x"));
}

TEST_F(BindWebTest, Refusals) {
  folder_.write("notes.txt", "no issue in here\n");
  folder_.copy(issue_, "index.html");
  folder_.write("old-reader/index.html", "<html></html>");
  for (const char* file : kSiteFiles)
    if (std::string(file) != "index.html") folder_.copy(folder_.path("reader/") + file, std::string("old-reader/") + file);
  struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{folder_.path("notes.txt"), "-o", folder_.path("a")}, "no stamp block"},
      {{quire_path(), "-o", folder_.path("b")}, "no issue"},
      {{folder_.path("index.html"), "-o", folder_.path("c")}, "the page has a file of that name"},
      {{folder_.path("missing"), "-o", folder_.path("d")}, "missing"},
  };
  for (const auto& c : cases) {
    const ProcessResult r = web(c.args);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  const ProcessResult no_reader =
      run_process({quire_bind_path(), "web", issue_, "-o", folder_.path("e"), "--reader", folder_.path("none")});
  EXPECT_EQ(no_reader.status, 1);
  EXPECT_NE(no_reader.err.find("make web builds it"), std::string::npos) << no_reader.err;
  const ProcessResult stale =
      run_process({quire_bind_path(), "web", issue_, "-o", folder_.path("f"), "--reader", folder_.path("old-reader")});
  EXPECT_EQ(stale.status, 1);
  EXPECT_NE(stale.err.find("no place for the issue's name"), std::string::npos) << stale.err;
  const ProcessResult usage = run_process({quire_bind_path(), "web", issue_});
  EXPECT_EQ(usage.status, 2);
  for (const char* dir : {"a", "b", "c", "d", "e"}) EXPECT_FALSE(fs::exists(folder_.path(dir))) << dir;
}

}  // namespace
