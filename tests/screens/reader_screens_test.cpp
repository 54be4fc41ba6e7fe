// The screens of the real reader: small issues bound by quire-bind, the
// bound quire run headless with input scripts, its snapshots checked pixel
// by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "goldens.h"
#include "support/e2e.h"

namespace {

// Pixels of a snapshot, for window_shows.
std::function<int(int, int)> pixels_of(const PngImage& image) {
  return [&image](int x, int y) { return image.index(x, y); };
}

std::string item(const char* kind, int x, int y, int w, int h, const char* file = nullptr) {
  std::string text = std::string("{ kind = \"") + kind + "\", x = " + std::to_string(x) +
                     ", y = " + std::to_string(y) + ", width = " + std::to_string(w) +
                     ", height = " + std::to_string(h);
  if (file) text += std::string(", file = \"") + file + "\"";
  return text + " }";
}

// A page with the items, its background white over the content area.
std::string page(const std::vector<std::string>& items) {
  std::string text = "[[sections.pages]]\nrect = [0, 0, 622, 462]\ncolour = 15\nitems = [";
  for (size_t i = 0; i < items.size(); ++i) text += (i ? ", " : "") + items[i];
  return text + "]\n";
}

std::string section(const std::string& label, const std::vector<std::string>& pages) {
  std::string text = "[[sections]]\nlabel = \"" + label + "\"\n";
  for (const std::string& p : pages) text += p;
  return text;
}

// A page holding one item that does nothing.
const std::string kPlainPage = page({item("none", 400, 300, 100, 50)});

// The current page tab covers the frame line in column 623, which is black
// elsewhere; the current section tab covers it in row 463.
bool page_tab_in_front(const PngImage& shot, int page) {
  return shot.index(623, 30 + 20 * page) == 15;
}
bool section_tab_in_front(const PngImage& shot, int section) {
  return shot.index(40 + 84 * section, 463) == 15;
}

class ReaderScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.write_gif("photo.gif");
    std::filesystem::create_directory(folder_.path("tmp"));
  }

  // Binds the manifest and plays the script; the run must end as the
  // script does (the host's quit, status 1) and print nothing.
  void play(const std::string& manifest, const std::string& script) {
    const std::string reader = folder_.bind_or_fail(manifest);
    const ProcessResult r =
        folder_.run_reader(reader, script, {}, {{"TMPDIR", folder_.path("tmp")}});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_EQ(r.err, "");
  }

  PngImage shot(const std::string& name) const { return folder_.snapshot(name + ".png"); }

  E2eFolder folder_;
};

TEST_F(ReaderScreensTest, SectionTabsAndTheirButtons) {
  // Section 1 current: the golden; then clicks across the tabs, where the
  // overlap of both (columns 104..107) belongs to tab 1, the higher number.
  struct {
    const char* input;
    int current;
  } steps[] = {
      {"key 1", 1},         {"click 103 470", 0}, {"click 104 470", 1}, {"click 20 478", 0},
      {"click 191 463", 1}, {"click 19 470", 1},  {"click 192 470", 1}, {"click 107 478", 1},
      {"key 0", 0},         {"key 2", 0},         {"click 100 462", 0},
  };
  std::string script;
  for (size_t i = 0; i < std::size(steps); ++i)
    script += std::string(steps[i].input) + "\nsnap s" + std::to_string(i) + ".png\n";
  play(section("", {kPlainPage}) + section("", {kPlainPage}), script);
  const PngImage first = shot("s0");
  for (const PixelWindow& w : kTwoSectionsSecondCurrent)
    EXPECT_TRUE(window_shows(w, pixels_of(first)));
  for (size_t i = 0; i < std::size(steps); ++i) {
    const PngImage s = shot("s" + std::to_string(i));
    EXPECT_TRUE(section_tab_in_front(s, steps[i].current)) << "after " << steps[i].input;
    EXPECT_FALSE(section_tab_in_front(s, 1 - steps[i].current)) << "after " << steps[i].input;
  }
}

TEST_F(ReaderScreensTest, PageTabsAndTheirButtons) {
  struct {
    const char* input;
    int current;
  } steps[] = {
      {"key b", 1},        {"click 630 20", 0}, {"click 630 58", 1}, {"click 623 38", 0},
      {"click 638 40", 1}, {"click 630 39", 1}, {"click 630 59", 1}, {"key A", 0},
      {"key c", 0},        {"click 622 50", 0},
  };
  std::string script;
  for (size_t i = 0; i < std::size(steps); ++i)
    script += std::string(steps[i].input) + "\nsnap s" + std::to_string(i) + ".png\n";
  play(section("", {kPlainPage, kPlainPage}), script);
  EXPECT_TRUE(window_shows(kTwoPagesSecondCurrent, pixels_of(shot("s0"))));
  for (size_t i = 0; i < std::size(steps); ++i) {
    const PngImage s = shot("s" + std::to_string(i));
    EXPECT_TRUE(page_tab_in_front(s, steps[i].current)) << "after " << steps[i].input;
    EXPECT_FALSE(page_tab_in_front(s, 1 - steps[i].current)) << "after " << steps[i].input;
  }
}

TEST_F(ReaderScreensTest, TabsBeyondTheScreenAndBeyondTheLettersCannotBeReached) {
  std::vector<std::string> pages(24, kPlainPage);
  play(section("", pages),
       "click 630 470\nsnap w.png\nkey x\nsnap x.png\nkey p\nsnap p.png\nclick 630 479\nsnap "
       "bottom.png\nkey q\nsnap q.png\n");
  EXPECT_TRUE(page_tab_in_front(shot("w"), 22));       // W, the last tab on the screen
  EXPECT_TRUE(page_tab_in_front(shot("x"), 22));       // X: no key reaches it
  EXPECT_TRUE(page_tab_in_front(shot("p"), 15));       // P, the last letter
  EXPECT_TRUE(page_tab_in_front(shot("bottom"), 15));  // row 479 is no tab's
  EXPECT_TRUE(page_tab_in_front(shot("q"), 15));
  // W's bottom end reaches the last row; nothing of X shows.
  const PngImage w = shot("w");
  for (int x = 623; x <= 636; ++x) EXPECT_EQ(w.index(x, 479), 15) << x;
}

TEST_F(ReaderScreensTest, ClickNeedsReleaseWithin500MsAnd5PixelsOfThePress) {
  // Presses on tab B (rows 40..58); the click is placed where it went down.
  struct {
    const char* name;
    const char* script;
    bool activates;
  } cases[] = {
      {"400 ms, 3 pixels, released over tab A", "move 630 40\ndown\nwait 400\nmove 630 37\nup\n",
       true},
      {"600 ms", "move 630 45\ndown\nwait 600\nup\n", false},
      {"400 ms across a second", "wait 800\nmove 630 45\ndown\nwait 400\nup\n", true},
      {"600 ms across a second", "wait 700\nmove 630 45\ndown\nwait 600\nup\n", false},
      {"6 pixels", "move 630 45\ndown\nwait 100\nmove 636 45\nup\n", false},
      {"5 pixels", "move 630 45\ndown\nwait 100\nmove 635 50\nup\n", true},
      {"right button", "click 630 45 right\n", true},
      {"middle button", "click 630 45 middle\n", false},
      {"left and right, released one after the other",
       "move 630 45\ndown left\ndown right\nup left\nup right\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    play(section("", {kPlainPage, kPlainPage}), std::string(c.script) + "snap after.png\n");
    EXPECT_EQ(page_tab_in_front(shot("after"), 1), c.activates);
  }
}

// Two item buttons on page A: a none item (button 0, Alt-A) and a photo
// (button 1, Alt-B); page B has the none item alone.
const std::string kPhotoPages = page({item("none", 400, 300, 100, 50, "photo.gif"),
                                      item("void", 100, 100, 200, 100, "photo.gif")}) +
                                kPlainPage;

bool same_pixels(const PngImage& a, const PngImage& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

TEST_F(ReaderScreensTest, PhotoViewerOpensByClickOrAltLetterAndClosesByClickOrAnyKey) {
  // Snapshots in the viewer follow a move near the press, so the viewer has
  // read the mouse there before each is taken.
  play(section("", {kPhotoPages}),
       "snap before.png\n"
       "click 150 150\nmove 152 152\nsnap open1.png\nwait 3000\nmove 151 151\nsnap open1b.png\n"
       "click 10 10\nsnap closed1.png\n"
       "click 150 150\nmove 152 152\nsnap open2.png\nkey b\nsnap closed2.png\n"
       "key alt+b\nmove 5 5\nsnap open3.png\nkey esc\nsnap closed3.png\n"
       "key alt+b\nmove 6 6\nsnap open4.png\nclick 319 199 right\nsnap closed4.png\n");
  const PngImage before = shot("before");
  ASSERT_EQ(before.width, 640);
  for (const char* open : {"open1", "open1b", "open2", "open3", "open4"})
    EXPECT_EQ(shot(open).width, 320) << open;
  // Back on page A, drawn again from scratch: the key that closed the photo
  // (b, and even Esc) never reached the main loop.
  for (const char* closed : {"closed1", "closed2", "closed3", "closed4"})
    EXPECT_TRUE(same_pixels(shot(closed), before)) << closed;
}

TEST_F(ReaderScreensTest, AltLettersCountOnlyThePagesItemButtons) {
  play(
      section("", {kPhotoPages}),
      "snap before.png\nkey alt+c\nsnap c.png\nkey alt+a\nsnap a.png\nclick 450 320\nsnap "
      "none.png\nkey alt+p\nsnap p.png\nkey b\nkey alt+b\nsnap b_on_b.png\nclick 150 150\nmove 152 "
      "152\nsnap stale.png\n");
  const PngImage before = shot("before");
  // Alt-C with two item buttons, and the none item by key or click: nothing.
  for (const char* name : {"c", "a", "none", "p"})
    EXPECT_TRUE(same_pixels(shot(name), before)) << name;
  // Page B has one item button: Alt-B and the photo's old place are dead,
  // though the photo's entry is still in the table above the count.
  for (const char* name : {"b_on_b", "stale"}) {
    const PngImage s = shot(name);
    EXPECT_EQ(s.width, 640) << name;
    EXPECT_TRUE(page_tab_in_front(s, 1)) << name;
  }
}

TEST_F(ReaderScreensTest, SectionsReopenAtThePageTheyWereLeftOn) {
  struct {
    const char* input;
    int section, page;
  } steps[] = {
      {"key b", 0, 1},         {"key 1", 1, 0}, {"click 20 470", 0, 1}, {"key a", 0, 0},
      {"click 150 470", 1, 0}, {"key B", 1, 1}, {"key 0", 0, 0},        {"key 1", 1, 1},
      {"click 150 470", 1, 1}, {"key 1", 1, 1},
  };
  std::string script;
  for (size_t i = 0; i < std::size(steps); ++i)
    script += std::string(steps[i].input) + "\nsnap s" + std::to_string(i) + ".png\n";
  play(section("", {kPlainPage, kPlainPage}) + section("", {kPlainPage, kPlainPage}), script);
  for (size_t i = 0; i < std::size(steps); ++i) {
    const PngImage s = shot("s" + std::to_string(i));
    EXPECT_TRUE(section_tab_in_front(s, steps[i].section)) << "after " << steps[i].input;
    EXPECT_TRUE(page_tab_in_front(s, steps[i].page)) << "after " << steps[i].input;
    EXPECT_FALSE(page_tab_in_front(s, 1 - steps[i].page)) << "after " << steps[i].input;
  }
}

class ReaderTextTest : public ReaderScreensTest {
 protected:
  void SetUp() override {
    ReaderScreensTest::SetUp();
    folder_.copy(QUIRE_WINE_FONTS_DIR "/sserife.fon", "sans.fon");
    std::string words;
    for (int i = 0; i < 2000; ++i) words += "word" + std::to_string(i) + '\0';
    folder_.write("long.qtext", words);
  }

  static std::string fonts() {
    return "[[fonts]]\nfile = \"sans.fon\"\noptions = \"t'helv' b h11\"\n";
  }

  // Black pixels of the 70 x 11 block whose top-left is (x, y).
  static std::vector<bool> ink(const PngImage& shot, int x, int y) {
    std::vector<bool> out;
    for (int r = 0; r < 11; ++r)
      for (int c = 0; c < 70; ++c) out.push_back(shot.index(x + c, y + r) == 0);
    return out;
  }
};

TEST_F(ReaderTextTest, StripsCarryTheLettersOfTheirItemButtons) {
  // The section tabs spell what the strips must say, in the same font and
  // colour: each strip's label must match its tab's pixel for pixel, below
  // the first row, which the frame line covers on the tabs behind it.
  const std::string items =
      page({item("text", 10, 10, 200, 60, "long.qtext"), item("void", 300, 10, 200, 60, "photo.gif"),
            item("none", 300, 200, 200, 60, "photo.gif")});
  play(fonts() + section("ALT-A=More", {items}) + section("Alt-B=Photo", {kPlainPage}) +
           section("Alt-C=Photo", {kPlainPage}),
       "snap s.png\n");
  const PngImage s = shot("s");
  struct {
    int tab;
    int x, y;
  } strips[] = {{0, 13, 59}, {1, 303, 59}, {2, 303, 249}};
  for (const auto& strip : strips) {
    const std::vector<bool> label = ink(s, 28 + 84 * strip.tab, 466);
    EXPECT_GT(std::count(label.begin(), label.end(), true), 20) << "tab " << strip.tab;
    EXPECT_EQ(ink(s, strip.x, strip.y), label) << "strip of tab " << strip.tab << "'s label";
  }
}

TEST_F(ReaderTextTest, TextReaderOpensOnItsFirstPageAndClosesByEscOrItsButton) {
  // The text lies at the top of the page, under the reader's key bar: the
  // click that opens the reader lands on its ESC=EXIT key.
  play(fonts() + section("", {page({item("text", 380, 0, 200, 40, "long.qtext")})}),
       "snap before.png\n"
       "click 400 10\nmove 402 12\nsnap open1.png\nkey home\nsnap home.png\nkey pgdn\nsnap "
       "next.png\nkey esc\nsnap closed1.png\n"
       "key alt+a\nsnap open2.png\nclick 420 10\nsnap closed2.png\n"
       "key alt+a\nkey n\nquit\n");
  const PngImage before = shot("before"), open = shot("open1");
  // The key bar (red) and the page area (white).
  EXPECT_EQ(open.index(8, 10), 4);
  EXPECT_EQ(open.index(300, 300), 15);
  EXPECT_TRUE(same_pixels(shot("home"), open)) << "Home on the first page";
  EXPECT_FALSE(same_pixels(shot("next"), open)) << "PgDn turns the page";
  EXPECT_TRUE(same_pixels(shot("open2"), open)) << "opened again at the first page";
  for (const char* closed : {"closed1", "closed2"})
    EXPECT_TRUE(same_pixels(shot(closed), before)) << closed;
  // The run ended in the reader, as by closing the window.
  EXPECT_TRUE(std::filesystem::is_empty(folder_.path("tmp"))) << "temporary files left behind";
}

}  // namespace
