// Converted pictures shown by the real reader: what it paints is exactly
// what the conversion says it will, pixel for pixel, on both screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "convert/pictures.h"
#include "support/e2e.h"

namespace {

// Fine detail in colours no screen has: thin lines one pixel apart, which
// any column or row taken from a neighbour would break.
convert::RgbImage detailed(int w, int h) {
  convert::RgbImage image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool line = x % 7 == 1 || y % 5 == 0;
      image.set(x, y,
                line ? convert::Rgb{250, 250, 240}
                     : convert::Rgb{static_cast<uint8_t>(30 + x * 200 / w), static_cast<uint8_t>(20 + y * 180 / h),
                                    static_cast<uint8_t>(120 + 100 * std::sin(x * 0.1))});
    }
  return image;
}

// Pixels of a snapshot against a picture placed at (x, y); the first
// mismatch is reported.
// (Pixels placed off the snapshot are left out.)
void expect_shown(const PngImage& snap, const convert::RgbImage& shown, int x0, int y0, const char* what) {
  for (int y = std::max(0, -y0); y < shown.height && y0 + y < snap.height; ++y)
    for (int x = std::max(0, -x0); x < shown.width && x0 + x < snap.width; ++x) {
      convert::Rgb want = shown.at(x, y);
      std::array<uint8_t, 3> have = snap.rgb(x0 + x, y0 + y);
      ASSERT_TRUE(have[0] == want[0] && have[1] == want[1] && have[2] == want[2])
          << what << " at " << x << "," << y << ": have " << int(have[0]) << "," << int(have[1]) << ","
          << int(have[2]) << " want " << int(want[0]) << "," << int(want[1]) << "," << int(want[2]);
    }
}

}  // namespace

TEST(ThroughTheReader, PagePicturesAndPhotosShowAsConverted) {
  E2eFolder folder;
  const convert::RgbImage page_art = detailed(150, 90), photo_art = detailed(320, 200);
  convert::save_png(page_art, folder.path("page.png"));
  convert::save_png(photo_art, folder.path("photo.png"));
  struct Case {
    const char* dither;
    convert::Dither kind;
  } cases[] = {{"none", convert::Dither::kNone}, {"ordered", convert::Dither::kOrdered}, {"diffusion", convert::Dither::kDiffusion}};
  for (const Case& c : cases) {
    // An odd rectangle, so the reader's scaling drops columns and rows.
    const int x = 37, y = 41, w = 203, h = 117;
    const std::string manifest =
        std::string("[[sections]]\nlabel = \"0\"\n[[sections.pages]]\nrect = [0, 0, 622, 462]\ncolour = 15\n") +
        "items = [{ kind = \"void\", file = \"photo.png\", x = 300, y = 300, width = 100, height = 60, dither = \"" +
        c.dither + "\" },\n{ kind = \"image\", file = \"page.png\", x = 37, y = 41, width = 203, height = 117, dither = \"" +
        c.dither + "\" }]\n";
    folder.bind_or_fail(manifest);
    const ProcessResult r = folder.run_reader("issue", "snap page-shown.png\nkey alt+a\nsnap photo-shown.png\n");
    ASSERT_EQ(r.status, 1) << r.out;
    const PngImage page = folder.snapshot("page-shown.png"), photo = folder.snapshot("photo-shown.png");
    const convert::ConvertedPicture on_page = convert::convert_page_picture(page_art, x, y, w, h, c.kind);
    ASSERT_EQ(on_page.shown.width, w - 2);
    ASSERT_EQ(on_page.shown.height, h - 1);
    expect_shown(page, on_page.shown, x, y, c.dither);
    // The columns and the row the reader leaves are the page's white.
    for (int row = y; row < y + h; ++row) EXPECT_EQ(page.index(x + w - 2, row), 15) << row;
    for (int column = x; column < x + w; ++column) EXPECT_EQ(page.index(column, y + h - 1), 15) << column;
    ASSERT_EQ(photo.width, 320);
    const convert::ConvertedPicture full = convert::convert_photo(photo_art, convert::PhotoScaling::kFitScreen, c.kind);
    expect_shown(photo, full.shown, 0, 0, c.dither);
  }
}

// A picture item reaching far past the screen's edges: only what the reader
// paints of it is written, and the reader paints the picture all the same.
TEST(ThroughTheReader, PicturesLargerThanTheScreenShowAsConverted) {
  E2eFolder folder;
  const convert::RgbImage art = detailed(300, 120);
  convert::save_png(art, folder.path("wide.png"));
  const int x = -200, y = 300, w = 1000, h = 400;
  folder.bind_or_fail(
      "[[sections]]\nlabel = \"0\"\n[[sections.pages]]\nrect = [0, 0, 622, 462]\ncolour = 15\n"
      "items = [{ kind = \"image\", file = \"wide.png\", x = -200, y = 300, width = 1000, height = 400, "
      "dither = \"none\" }]\n");
  const ProcessResult r = folder.run_reader("issue", "snap shown.png\n");
  ASSERT_EQ(r.status, 1) << r.out;
  const convert::ConvertedPicture converted = convert::convert_page_picture(art, x, y, w, h, convert::Dither::kNone);
  ASSERT_EQ(converted.shown.height, 480 - y);
  expect_shown(folder.snapshot("shown.png"), converted.shown, x, y, "wide");
}

// A Markdown text and the marked-up text that says the same: the same
// object, and the same screens in a box and in the text reader.
TEST(ThroughTheReader, MarkdownShowsAsTheMarkupThatSaysTheSame) {
  E2eFolder folder;
  std::string long_part;
  for (int i = 0; i < 12; ++i) long_part += "Another paragraph that goes on, so that the text reader has pages.\n\n";
  folder.write("t.md", "A *first* paragraph with **strong** words and `code`. Then more.\n\n## A heading\n\n"
                       "- one item\n- two items\n\n" + long_part);
  folder.write("t.txt", "A {font 1}first{/font} paragraph with {font 2}strong{/font} words and {font 3}code{/font}. "
                        "Then more.\n\n{font 4}A heading{/font}\n\n\xE2\x80\xA2 one item\\\n\xE2\x80\xA2 two items\n\n" +
                            long_part);
  const std::string fonts = QUIRE_WINE_FONTS_DIR;
  std::string manifest =
      "[text]\nemphasis_font = 1\nstrong_font = 2\ncode_font = 3\nheading_font = 4\n"
      "[[fonts]]\nfile = \"" + fonts + "/sserife.fon\"\noptions = \"t'MS Sans Serif' h13\"\n"
      "[[fonts]]\nfile = \"" + fonts + "/vgasys.fon\"\noptions = \"t'System' h16\"\n"
      "[[fonts]]\nfile = \"" + fonts + "/smalle.fon\"\noptions = \"t'Small Fonts' h11\"\n"
      "[[fonts]]\nfile = \"" + fonts + "/coure.fon\"\noptions = \"t'Courier' h13\"\n"
      "[[fonts]]\noptions = \"t'MS Sans Serif' h20\"\n"
      "[[sections]]\nlabel = \"0=TEXTS\"\n";
  for (const std::string name : {"md", "txt"}) {
    folder.bind_or_fail(manifest + "[[sections.pages]]\nrect = [0, 0, 622, 462]\ncolour = 15\n"
                                   "items = [{ kind = \"text\", file = \"t." + name +
                            "\", x = 20, y = 20, width = 300, height = 200 }]\n",
                        name, {"--strict"});
    const ProcessResult r = folder.run_reader(name, "snap " + name + ".png\nkey alt+a\nsnap " + name + "-reader.png\n");
    ASSERT_EQ(r.status, 1) << r.out;
  }
  for (const char* screen : {"", "-reader"}) {
    const PngImage md = folder.snapshot(std::string("md") + screen + ".png");
    const PngImage txt = folder.snapshot(std::string("txt") + screen + ".png");
    ASSERT_EQ(md.width, txt.width);
    int differing = 0;
    for (int y = 0; y < md.height; ++y)
      for (int x = 0; x < md.width; ++x) differing += md.index(x, y) != txt.index(x, y);
    EXPECT_EQ(differing, 0) << screen;
  }
}
