// quire-bind render on small issues: which screens it finds, and what it
// says about pages nothing reaches and about the reader's messages.
#include <gtest/gtest.h>

#include <filesystem>

#include "convert/image.h"
#include "demo/screens_table.h"
#include "support/e2e.h"

namespace {

// A section of `pages` pages, each with a short text naming it.
std::string section(const std::string& label, int pages, const std::string& first_page_items) {
  // Builds the manifest text in nesting order, since TOML attaches each page to the latest section
  // and each item to the latest page. A non-empty first_page_items must therefore hold whole item
  // tables, and it replaces the usual text on page A.
  std::string toml = "[[sections]]\nlabel = \"" + label + "\"\n";
  for (int p = 0; p < pages; ++p) {
    toml += "[[sections.pages]]\nrect = [0, 0, 622, 462]\ncolour = 15\n";
    if (p == 0 && !first_page_items.empty()) {
      toml += first_page_items;
      continue;
    }
    // All these pages show the same file, and only x differs: page P (p = 15) has it at 170 and
    // page Q at 180. That shift lets a test tell two pages apart by their pixels.
    toml += "[[sections.pages.items]]\nkind = \"text\"\nfile = \"page.txt\"\nx = " + std::to_string(20 + 10 * p) +
            "\ny = 20\nwidth = 200\nheight = 40\n";
  }
  return toml;
}

const char* const kFont = "[[fonts]]\nfile = \"" QUIRE_WINE_FONTS_DIR "/sserife.fon\"\noptions = \"t'MS Sans Serif' h13\"\n";

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A gradient with many colours. Red ends at 319 * 4 / 5 = 255 and green at 199, so both fit in
    // a byte.
    convert::RgbImage photo(320, 200);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) photo.set(x, y, {static_cast<uint8_t>(x * 4 / 5), static_cast<uint8_t>(y), 90});
    convert::save_png(photo, folder_.path("photo.png"));
    folder_.write("page.txt", "A page.\n");
    std::string long_text;
    // Far more text than the item's box can hold, so that opening it gives several pages in the
    // text reader.
    for (int i = 0; i < 300; ++i) long_text += "Words enough to need the text reader. ";
    folder_.write("long.txt", long_text + "\n");
  }

  // Into a new shots folder each time: render fills only a new or empty one.
  ProcessResult render(const std::string& manifest) {
    folder_.bind_or_fail(manifest);
    std::filesystem::remove_all(folder_.path("shots"));
    return run_process({quire_bind_path(), "render", folder_.path("issue"), "-o", folder_.path("shots")});
  }

  E2eFolder folder_;
};

}  // namespace

TEST_F(RenderTest, FindsPagesPhotosAndTextReaderPages) {
  const std::string first_page =
      "[[sections.pages.items]]\nkind = \"void\"\nfile = \"photo.png\"\nx = 20\ny = 20\nwidth = 200\nheight = 100\n"
      "[[sections.pages.items]]\nkind = \"none\"\nx = 20\ny = 140\nwidth = 200\nheight = 60\n"
      "[[sections.pages.items]]\nkind = \"text\"\nfile = \"long.txt\"\nx = 240\ny = 20\nwidth = 300\nheight = 200\n";
  // 18 pages run from A to R, two more than the letter keys reach.
  const ProcessResult r = render(std::string(kFont) + section("0=ONE", 18, first_page));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<ScreenRow> screens = read_screens(folder_.path("shots/screens.tsv"));
  std::string pages, opened;
  for (const ScreenRow& s : screens) {
    if (s.kind == "page") pages += s.page;
    else opened += s.kind + " " + s.letter + std::to_string(s.reader_page) + ", ";
  }
  // Q and R by their tabs; Alt-B, the item that opens nothing, leaves no screen.
  EXPECT_EQ(pages, "ABCDEFGHIJKLMNOPQR");
  // The first 30 characters cover exactly these three entries, so the number of further reader
  // pages is left open.
  EXPECT_EQ(opened.substr(0, 30), "photo A0, reader C0, reader C1");
  // The first and the last match are at the same place only if the entry occurs once.
  EXPECT_EQ(opened.find("reader C0"), opened.rfind("reader C0")) << "each reader page once: " << opened;
  PngImage p, q;
  ASSERT_TRUE(read_png(folder_.path("shots/s0-P.png"), &p));
  ASSERT_TRUE(read_png(folder_.path("shots/s0-Q.png"), &q));
  EXPECT_NE(p.pixels, q.pixels) << "page Q was not reached";
  for (const char* file : {"index.html", "s0-A-alt-A.png", "s0-A-alt-C-0.png", "s0-A-alt-C-1.png"}) {
    PngImage ignored;
    EXPECT_TRUE(std::string(file) == "index.html" || read_png(folder_.path(std::string("shots/") + file), &ignored))
        << file;
  }
  EXPECT_FALSE(read_png(folder_.path("shots/s0-A-alt-B-0.png"), &p));
}

// Two renders with different outcomes: an unreached page is only a note and keeps status 0, while
// a message from the reader gives status 1. The escape bytes are passed with their length, 6,
// because they contain a zero that would otherwise end the string.
TEST_F(RenderTest, NamesPagesNothingReachesAndWhatTheReaderSays) {
  // Page X's tab lies below the screen; a leading ink escape of 20 makes the
  // text box print "Bad Ink".
  folder_.write("bad.qtext", std::string("\xFE\x01\x00\xFE\x02\x14", 6) + "x\r");
  const std::string bad_page = "[[sections.pages.items]]\nkind = \"text\"\nfile = \"bad.qtext\"\nx = 20\ny = 20\n"
                               "width = 200\nheight = 40\n";
  // 24 pages, so that the last one is X.
  ProcessResult r = render(std::string(kFont) + section("0=MANY", 24, ""));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("note: s0-X: no key and no tab on the screen reaches page X"), std::string::npos) << r.err;
  r = render(std::string(kFont) + section("0=BAD", 2, bad_page));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("the reader said: visiting the pages: Bad Ink"), std::string::npos) << r.err;
}
