// Vector fonts in bound issues, through quire-bind and the real reader: a
// stroke font of our own making chosen by "t'script' h30 w20", and vector
// text laid out, paged and read exactly as raster text of the same widths
// and pitch.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fonwriter/fon_writer.h"
#include "support/e2e.h"

namespace {

const char* const kSansSlot =
    "[[fonts]]\nfile = \"" QUIRE_WINE_FONTS_DIR "/sserife.fon\"\noptions = \"t'MS Sans Serif' h13\"\n";

bool is_ink(const PngImage& png, int x, int y) { return png.rgb(x, y) == std::array<uint8_t, 3>{0, 0, 0}; }

// "IL" in a Script face 15 high with glyphs 10 wide, asked for at 30 high
// and 20 wide: every coordinate doubles.
TEST(VectorIssue, ScriptFaceIsDrawnAtTheAskedHeightAndWidth) {
  E2eFolder folder;
  folder.write("script.strokes",
               "QUIRE-STROKES 1\nface \"Script\"\nheight 15\nascent 12\n"
               "glyph U+0020 10\nglyph I 10\n2,0 2,11\nglyph L 10\n2,0 2,11 8,11\n");
  folder.write("il.txt", "IL\n");
  folder.bind_or_fail(std::string("[[fonts]]\nfile = \"script.strokes\"\noptions = \"t'script' h30 w20\"\n") +
                      kSansSlot +
                      "[[sections]]\nlabel = \"0=ONE\"\n[[sections.pages]]\nrect = [0, 0, 622, 462]\ncolour = 15\n"
                      "items = [{ kind = \"text\", file = \"il.txt\", x = 100, y = 100, width = 300, height = 100 }]\n");
  const ProcessResult r = folder.run_reader("issue", "snap page.png\n");
  ASSERT_EQ(r.status, 1) << r.out << r.err;
  const PngImage png = folder.snapshot("page.png");
  ASSERT_EQ(png.width, 640);

  // The ink in the box, relative to its top-left pixel.
  int left = 640, top = 480, count = 0;
  for (int y = 100; y < 200; ++y)
    for (int x = 100; x < 400; ++x)
      if (is_ink(png, x, y)) left = std::min(left, x), top = std::min(top, y), ++count;
  ASSERT_GT(count, 0) << "no text in the box";
  std::vector<std::string> ink(24, std::string(34, '.'));
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 34; ++x)
      if (is_ink(png, left + x, top + y)) ink[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
  // I: x 4, y 0..22. L: the same 20 further right, and its foot to x 36.
  std::vector<std::string> want(24, std::string(34, '.'));
  for (int y = 0; y <= 22; ++y) want[static_cast<size_t>(y)][0] = want[static_cast<size_t>(y)][20] = '#';
  for (int x = 20; x <= 32; ++x) want[22][static_cast<size_t>(x)] = '#';
  EXPECT_EQ(ink, want);
  EXPECT_EQ(count, 23 + 23 + 12) << "ink outside the two letters";
  EXPECT_EQ(left, 100 + 4) << "the text starts at the box's left edge";
}

// Box glyphs: a rectangle outline per letter, each letter its own width.
// The vector font is 8 high at its design size and asked for at 16; the
// raster font holds, pixel for pixel, what the vector glyphs draw at 16.
int design_width(int code) { return code == ' ' ? 3 : 2 + code % 5; }

fonwriter::FontDescription box_font(fonwriter::FontKind kind) {
  fonwriter::FontDescription f;
  f.kind = kind;
  f.face = "Boxes";
  f.first_char = ' ';
  f.last_char = 'z';
  f.default_char = ' ';
  const bool vector = kind == fonwriter::FontKind::kVector;
  f.pixel_height = vector ? 8 : 16;
  f.ascent = vector ? 6 : 12;
  for (int code = ' '; code <= 'z'; ++code) {
    const int w = design_width(code);
    if (vector) {
      fonwriter::StrokeGlyph g{w, {}};
      if (code != ' ') g.strokes = {{{0, 1}, {w - 2, 1}, {w - 2, 5}, {0, 5}, {0, 1}}};
      f.stroke_glyphs.push_back(g);
    } else {
      fonwriter::Glyph g{2 * w, std::vector<uint8_t>(static_cast<size_t>(2 * w * 16), 0)};
      for (int y = 2; y <= 10 && code != ' '; ++y)
        for (int x = 0; x <= 2 * w - 4; ++x)
          if (y == 2 || y == 10 || x == 0 || x == 2 * w - 4) g.pixels[static_cast<size_t>(y * 2 * w + x)] = 1;
      f.glyphs.push_back(g);
    }
  }
  return f;
}

std::vector<std::string> files_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(VectorIssue, VectorTextIsLaidOutAndPagedAsRasterTextOfTheSameWidths) {
  std::string words;
  for (int i = 0; i < 700; ++i) {
    words += std::string(1 + i * 7 % 9, static_cast<char>('a' + i % 26));
    words += i % 40 == 39 ? "\n\n" : " ";
  }
  const std::string manifest =
      std::string("[[fonts]]\nfile = \"boxes.fon\"\noptions = \"t'boxes' h16\"\n") + kSansSlot +
      "[[sections]]\nlabel = \"0=ONE\"\n[[sections.pages]]\nrect = [0, 0, 622, 462]\ncolour = 15\n"
      "items = [{ kind = \"text\", file = \"words.txt\", x = 30, y = 40, width = 333, height = 211 }]\n";
  std::vector<std::string> shots;
  for (fonwriter::FontKind kind : {fonwriter::FontKind::kRaster, fonwriter::FontKind::kVector}) {
    E2eFolder folder;
    folder.write("words.txt", words);
    std::string error;
    ASSERT_TRUE(fonwriter::write_fon(folder.path("boxes.fon"), {"", {box_font(kind)}}, &error)) << error;
    folder.bind_or_fail(manifest);
    const ProcessResult r =
        run_process({quire_bind_path(), "render", folder.path("issue"), "-o", folder.path("shots")});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string all;
    const std::vector<std::string> names = files_in(folder.path("shots"));
    for (const std::string& name : names) {
      std::ifstream in(folder.path("shots/" + name), std::ios::binary);
      all += name + ":" + std::string(std::istreambuf_iterator<char>(in), {}) + "\n";
    }
    shots.push_back(all);
    // The text goes on beyond its box and the reader shows it on pages.
    int reader_pages = 0;
    for (const std::string& name : names) reader_pages += name.find("-alt-A-") != std::string::npos;
    EXPECT_GE(reader_pages, 3) << "screens: " << names.size();
  }
  EXPECT_TRUE(shots[0] == shots[1]) << "vector and raster screens differ";
}

}  // namespace
