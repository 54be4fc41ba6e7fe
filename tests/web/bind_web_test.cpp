// quire-bind web: the page, the reader and the issue in one folder, the page
// naming the issue it opens and its size; the page alone without one; the
// embedding files and their example page; precompressed copies of every
// file; refusals. The web reader's two built files are stood in for (the
// browser test serves the real ones); the page is the project's own.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "support/e2e.h"
#include "web.h"
#include "whole_files.h"

namespace fs = std::filesystem;

namespace {

// SetUp fills the reader folder from this list and the tests compare sites against it, so a new
// page file must be added here: WithoutAnIssueThePageWaitsForADroppedFile fails on a site file
// whose name is missing. Each entry except quire.js and quire.wasm must exist in the page or icon
// source folder, or SetUp has nothing to copy.
const std::vector<std::string> kPageFiles = {
    "index.html",       "quire-page.css", "quire-page.js", "quire-stamp.js",     "quire-fetch.js",
    "quire-fit.js",     "quire-fullscreen.js", "quire-settings.js", "quire-offline.js", "quire-run.js",
    "quire-sw.js",      "quire.webmanifest",   "quire-reading.css", "quire-reading.js", "quire-touch.js",
    "quire.svg",        "quire-128.png",       "quire-256.png",     "quire.js",         "quire.wasm"};
// Largely shared with kPageFiles; quire-embed.js is the one entry that is not a page file, so
// SetUp copies it separately.
const std::vector<std::string> kEmbedFiles = {"quire-embed.js", "quire-stamp.js", "quire-fetch.js",
                                              "quire-fit.js", "quire-fullscreen.js", "quire-run.js",
                                              "quire.js",     "quire.wasm"};
// Must match the tag in the project's index.html byte for byte, since the tests search for it as
// plain text.
const char* const kPlaceholder = "<meta name=\"quire-issue\" content=\"\">";

// A failed read is recorded as a test failure but does not stop the test, so comparing two
// unreadable files still fails even if both come back empty.
std::string text_of(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(read_whole_file(path, &bytes, &error)) << error;
  return std::string(bytes.begin(), bytes.end());
}

// What a .gz copy holds.
std::string gunzip(const std::string& packed) {
  // Zeroed because zlib reads the allocator fields and next_in during initialisation; null
  // allocators select its own.
  z_stream stream{};
  // 15 is the largest window (32 KB) and the added 16 accepts a gzip wrapper only, so raw deflate
  // or zlib data ends the loop below with an error.
  EXPECT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
  std::string out;
  char buffer[65536];
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  int status = Z_OK;
  // The whole input is supplied at once and the output is drained a buffer at a time: 150000 bytes
  // come out as 65536, 65536 and 18928. Truncated input cannot loop for ever, because inflate
  // returns Z_BUF_ERROR once it can make no progress.
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    status = inflate(&stream, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - stream.avail_out);
  }
  // Z_STREAM_END is returned only after the gzip trailer's checksum and length have matched, so
  // this also rejects a copy that is cut short.
  EXPECT_EQ(status, Z_STREAM_END);
  inflateEnd(&stream);
  return out;
}

// Looks at the top level only, and throws if the folder does not exist.
std::set<std::string> names_in(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

class BindWebTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const std::string& file : kPageFiles) {
      // These two are written by hand below.
      if (file == "quire.js" || file == "quire.wasm") continue;
      const bool icon = file.ends_with(".png") || file.ends_with(".svg");
      folder_.copy(std::string(icon ? QUIRE_ICON_DIR : QUIRE_PAGE_DIR) + "/" + file, "reader/" + file);
    }
    // Present in the reader folder for every test, so its absence from a plain site shows that the
    // command left it out.
    folder_.copy(std::string(QUIRE_PAGE_DIR) + "/quire-embed.js", "reader/quire-embed.js");
    folder_.write("reader/quire.js", "var createQuire;\n" + std::string(3000, ';') + "\n");
    // The length is given because the text starts with a NUL and would otherwise become an empty
    // string. At 8 bytes it is smaller than the 18 bytes of a gzip header and trailer, so no copy
    // can be shorter.
    folder_.write("reader/quire.wasm", std::string("\0asm\1\0\0\0", 8));
    issue_ = folder_.bind_or_fail(
        "[[sections]]\nlabel = \"0\"\n[[sections.pages]]\n"
        "items = [{ kind = \"none\", x = 10, y = 10, width = 40, height = 30 }]\n");
  }

  // Appends the good reader folder to every call; tests that need a different one, or none, call
  // run_process themselves.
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
  for (const std::string& file : kPageFiles) {
    // Left out because naming the issue changes this page.
    if (file == "index.html") continue;
    EXPECT_EQ(text_of(folder_.path("site/") + file), text_of(folder_.path("reader/") + file)) << file;
  }
  // The issue as a portable file: what rebind makes of it.
  const ProcessResult portable =
      run_process({quire_bind_path(), "rebind", issue_, "-o", folder_.path("issue.quire"), "--target", "portable"});
  ASSERT_EQ(portable.status, 0) << portable.err;
  EXPECT_EQ(text_of(folder_.path("site/issue.quire")), text_of(folder_.path("issue.quire")));
  EXPECT_FALSE(fs::exists(folder_.path("site/issue")));
  const std::string page = text_of(folder_.path("site/index.html"));
  // Measured on the shipped portable file, not on the bound issue given as input, since the two
  // may differ in size.
  const std::string size = std::to_string(fs::file_size(folder_.path("site/issue.quire")));
  EXPECT_NE(page.find("<meta name=\"quire-issue\" content=\"issue.quire\" data-size=\"" + size + "\">"),
            std::string::npos);
  // The tag has to be replaced, not joined by a second one.
  EXPECT_EQ(page.find(kPlaceholder), std::string::npos);
  EXPECT_FALSE(fs::exists(folder_.path("site/quire-embed.js")));

  // A portable file goes as it is; a Windows program's name gives way to
  // .quire, and a name of one of the page's own files gets .quire as well.
  for (const auto& [sent, shipped] : {std::pair{"issue.quire", "issue.quire"}, {"win.exe", "win.quire"},
                                      {"index.html", "index.html.quire"}, {"quire.js.gz", "quire.js.gz.quire"}}) {
    // issue.quire is already there from the rebind above and goes in as a portable file; the other
    // three are copies of the bound issue under new names. All four must ship the same bytes.
    if (!fs::exists(folder_.path(sent))) folder_.copy(issue_, sent);
    const std::string site = folder_.path(std::string("site-") + sent);
    ASSERT_EQ(web({folder_.path(sent), "-o", site}).status, 0) << sent;
    EXPECT_EQ(text_of(site + "/" + shipped), text_of(folder_.path("issue.quire"))) << sent;
  }
}

// Every file that compresses gets a .gz copy holding exactly its bytes, and
// a .br one beside it; one that does not (the tiny wasm stand-in) gets none.
TEST_F(BindWebTest, PrecompressedCopiesHoldTheFilesBytes) {
  const ProcessResult r = web({issue_, "-o", folder_.path("site")});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> files = kPageFiles;
  files.push_back("issue.quire");
  for (const std::string& file : files) {
    const std::string path = folder_.path("site/") + file;
    const bool copied = fs::exists(path + ".gz");
    // Both copies or neither: a file with only one of them fails.
    EXPECT_EQ(copied, fs::exists(path + ".br")) << file;
    if (!copied) {
      // PNG data is already compressed, so those files may go without; any other page file or the
      // issue lacking copies is a failure.
      EXPECT_TRUE(file == "quire.wasm" || file.ends_with(".png")) << file << " has no copies";
      continue;
    }
    EXPECT_LT(fs::file_size(path + ".gz"), fs::file_size(path)) << file;
    EXPECT_LT(fs::file_size(path + ".br"), fs::file_size(path)) << file;
    EXPECT_EQ(gunzip(text_of(path + ".gz")), text_of(path)) << file;
  }
}

TEST_F(BindWebTest, WithoutAnIssueThePageWaitsForADroppedFile) {
  const ProcessResult r = web({"-o", folder_.path("site")});
  ASSERT_EQ(r.status, 0) << r.err;
  // With no issue to name, the page goes out unchanged, its empty placeholder included.
  EXPECT_EQ(text_of(folder_.path("site/index.html")), text_of(folder_.path("reader/index.html")));
  for (const std::string& name : names_in(folder_.path("site"))) {
    // Both suffixes are three characters long, so quire.js.gz and quire.js.br each reduce to
    // quire.js before the lookup.
    const std::string plain = name.ends_with(".gz") || name.ends_with(".br") ? name.substr(0, name.size() - 3) : name;
    EXPECT_NE(std::find(kPageFiles.begin(), kPageFiles.end(), plain), kPageFiles.end()) << name;
  }
}

TEST_F(BindWebTest, EmbedWritesTheElementItsScriptsAndAnExamplePage) {
  ProcessResult r = web({issue_, "--embed", "-o", folder_.path("embed")});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const std::string& file : kEmbedFiles)
    EXPECT_EQ(text_of(folder_.path("embed/") + file), text_of(folder_.path("reader/") + file)) << file;
  ASSERT_EQ(run_process({quire_bind_path(), "rebind", issue_, "-o", folder_.path("issue.quire"), "--target",
                         "portable"})
                .status,
            0);
  EXPECT_EQ(text_of(folder_.path("embed/issue.quire")), text_of(folder_.path("issue.quire")));
  // The embedding folder gets example.html in place of the full page.
  EXPECT_FALSE(fs::exists(folder_.path("embed/index.html")));
  const std::string example = text_of(folder_.path("embed/example.html"));
  EXPECT_NE(example.find("<script src=\"quire-embed.js\"></script>"), std::string::npos);
  EXPECT_NE(example.find("<quire-issue src=\"issue.quire\"></quire-issue>"), std::string::npos);

  r = web({"--embed", "-o", folder_.path("embed-alone")});
  ASSERT_EQ(r.status, 0) << r.err;
  // Without an issue the example still refers to issue.quire, the name a shipped issue would have.
  EXPECT_NE(text_of(folder_.path("embed-alone/example.html")).find("<quire-issue src=\"issue.quire\">"),
            std::string::npos);
}

TEST_F(BindWebTest, AnIssueNameIsOnePathSegmentSafeInThePage) {
  // The same name is escaped in two ways: percent-encoded where it serves as an address,
  // HTML-escaped where it is shown as the title. In the last case the é is two UTF-8 bytes and
  // becomes %C3%A9 in the address but stays as it is in the title, while & becomes %26 and &amp;
  // respectively. Left raw, a # or ? would cut the path short and a quote would end the attribute.
  struct {
    const char* name;
    const char* content;
    const char* title;
  } cases[] = {
      {"quire-demo", "quire-demo", "quire-demo"},
      {"my issue #1.bin", "my%20issue%20%231.bin", "my issue #1.bin"},
      {"\"><script>x", "%22%3E%3Cscript%3Ex", "&quot;&gt;&lt;script&gt;x"},
      {"caf\xc3\xa9?a=b&c", "caf%C3%A9%3Fa%3Db%26c", "caf\xc3\xa9?a=b&amp;c"},
  };
  for (const auto& c : cases) {
    std::string page = std::string("<head>") + kPlaceholder + "</head>";
    ASSERT_TRUE(name_issue_in_page(&page, c.name, 42));
    EXPECT_EQ(page, std::string("<head><meta name=\"quire-issue\" content=\"") + c.content +
                        "\" data-size=\"42\"></head>");
    const std::string example = embed_example_page(c.name);
    EXPECT_NE(example.find(std::string("<quire-issue src=\"") + c.content + "\">"), std::string::npos) << c.name;
    EXPECT_NE(example.find(std::string("<title>") + c.title + "</title>"), std::string::npos) << c.name;
  }
  // Without the placeholder there is nowhere to put the name, and the call returns false; Refusals
  // meets the same condition through the command.
  std::string no_place = "<head></head>";
  EXPECT_FALSE(name_issue_in_page(&no_place, "x", 1));
}

TEST_F(BindWebTest, Refusals) {
  folder_.write("notes.txt", "no issue in here\n");
  // Every other page file is copied in beside this page, so the missing placeholder is the only
  // thing that can cause the refusal.
  folder_.write("old-reader/index.html", "<html></html>");
  for (const std::string& file : kPageFiles)
    if (file != "index.html") folder_.copy(folder_.path("reader/") + file, "old-reader/" + file);
  // The first is a file that is no reader at all, the second the bare reader with nothing bound to
  // it, the third a path that does not exist, whose message must contain its name.
  struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{folder_.path("notes.txt"), "-o", folder_.path("a")}, "no stamp block"},
      {{quire_path(), "-o", folder_.path("b")}, "no issue"},
      {{folder_.path("missing"), "-o", folder_.path("d")}, "missing"},
  };
  for (const auto& c : cases) {
    const ProcessResult r = web(c.args);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // Run directly because web() would add its own --reader.
  const ProcessResult no_reader =
      run_process({quire_bind_path(), "web", issue_, "-o", folder_.path("e"), "--reader", folder_.path("none")});
  EXPECT_EQ(no_reader.status, 1);
  EXPECT_NE(no_reader.err.find("make web builds it"), std::string::npos) << no_reader.err;
  const ProcessResult stale =
      run_process({quire_bind_path(), "web", issue_, "-o", folder_.path("f"), "--reader", folder_.path("old-reader")});
  EXPECT_EQ(stale.status, 1);
  EXPECT_NE(stale.err.find("no place for the issue's name"), std::string::npos) << stale.err;
  // Leaving out -o is a usage error, told apart by status 2 from the status 1 of a refused input.
  const ProcessResult usage = run_process({quire_bind_path(), "web", issue_});
  EXPECT_EQ(usage.status, 2);
  // A refusal must come before anything is written: not even the output folder may be left behind.
  for (const char* dir : {"a", "b", "d", "e", "f"}) EXPECT_FALSE(fs::exists(folder_.path(dir))) << dir;
}

}  // namespace
