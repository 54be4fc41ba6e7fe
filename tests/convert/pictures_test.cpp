#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <unistd.h>

#include <stb_image_write.h>

#include "convert/error.h"
#include "convert/gif_file.h"
#include "convert/pictures.h"
#include "convert/reader_scaling.h"
#include "convert/screen_colours.h"

using namespace convert;

namespace {

// A picture full of colours no screen has: hue across, brightness down,
// with some noise so no two rows are alike.
RgbImage rainbow(int w, int h) {
  RgbImage image(w, h);
  unsigned seed = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double hue = 6.0 * x / w, light = 1.0 - 0.8 * y / h;
      auto channel = [&](double offset) {
        double d = std::fabs(std::fmod(hue + offset, 6.0) - 3.0) - 1.0;
        return std::clamp(d, 0.0, 1.0) * light * 255.0;
      };
      seed = seed * 1103515245 + 12345;
      int noise = static_cast<int>((seed >> 16) % 9) - 4;
      image.set(x, y,
                {static_cast<uint8_t>(std::clamp(channel(0) + noise, 0.0, 255.0)),
                 static_cast<uint8_t>(std::clamp(channel(2) + noise, 0.0, 255.0)),
                 static_cast<uint8_t>(std::clamp(channel(4) + noise, 0.0, 255.0))});
    }
  return image;
}

double mean_error(const RgbImage& a, const RgbImage& b) {
  double sum = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) sum += std::abs(a.pixels[i] - b.pixels[i]);
  return sum / static_cast<double>(a.pixels.size());
}

}  // namespace

// The reader's scaling, for the shapes whose outcome is known.
TEST(ReaderScaling, PaintedColumnsAndRows) {
  struct Case {
    const char* what;
    ReaderTarget target;
    int logical_w, logical_h;
    int columns, rows;
    std::vector<int> first_columns, first_rows;
  } cases[] = {
      {"item of the picture's size", page_target(110, 10, 336, 338), 336, 338, 334, 337, {0, 2, 3, 4}, {1, 2, 3}},
      {"half size", page_target(110, 10, 168, 169), 336, 338, 166, 168, {0, 3, 5}, {1, 3, 5}},
      {"full-screen photo", photo_target(), 320, 200, 317, 198, {0, 2, 3}, {1, 2, 3}},
      {"item at the right edge", page_target(600, 10, 100, 50), 100, 50, 39, 49, {0, 2}, {1}},
  };
  for (const Case& c : cases) {
    Placement p = place_picture(c.target, c.logical_w, c.logical_h);
    EXPECT_EQ(static_cast<int>(p.source_column.size()), c.columns) << c.what;
    EXPECT_EQ(static_cast<int>(p.source_row.size()), c.rows) << c.what;
    for (size_t i = 0; i < c.first_columns.size(); ++i) EXPECT_EQ(p.source_column[i], c.first_columns[i]) << c.what;
    for (size_t i = 0; i < c.first_rows.size(); ++i) EXPECT_EQ(p.source_row[i], c.first_rows[i]) << c.what;
  }
}

TEST(PagePicture, EveryPixelIsABaseColourShownAsIntended) {
  const int x = 40, y = 30, w = 200, h = 120;
  for (Dither dither : {Dither::kNone, Dither::kOrdered, Dither::kDiffusion}) {
    ConvertedPicture out = convert_page_picture(rainbow(300, 180), x, y, w, h, dither);
    GifPicture gif = read_gif(out.gif, "page");
    EXPECT_EQ(gif.logical_width, w);
    EXPECT_EQ(gif.logical_height, h);
    // Every pixel is written as one of base entries 0..15, whose index
    // is the colour it is drawn with.
    for (uint8_t index : gif.indexes) {
      ASSERT_LT(index, 16);
      EXPECT_EQ(page_index_of(gif.colour_table[index]), index);
    }
    // The reader paints what the converter says it will.
    RgbImage painted = painted_by_reader(gif, page_target(x, y, w, h));
    ASSERT_EQ(painted.width, w - 2);
    ASSERT_EQ(painted.height, h - 1);
    EXPECT_EQ(painted.pixels, out.shown.pixels) << dither_name(dither);
    std::set<Rgb> colours;
    for (int py = 0; py < painted.height; ++py)
      for (int px = 0; px < painted.width; ++px) colours.insert(painted.at(px, py));
    EXPECT_GT(colours.size(), 8u) << "a rainbow needs most of the 16 colours";
  }
}

TEST(PagePicture, ScreenColoursSurviveExactly) {
  // A picture drawn in the colours the page shows, at the painted size,
  // comes out pixel for pixel whatever the dithering: brown, cyan and the
  // rest land on their own index, not on the base value of the same number.
  const int w = 66, h = 33;
  RgbImage image(w - 2, h - 1);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) image.set(x, y, kPageShown[static_cast<size_t>((x / 4 + y) % 16)]);
  for (Dither dither : {Dither::kNone, Dither::kOrdered, Dither::kDiffusion}) {
    ConvertedPicture out = convert_page_picture(image, 0, 0, w, h, dither);
    EXPECT_EQ(painted_by_reader(read_gif(out.gif, "page"), page_target(0, 0, w, h)).pixels, image.pixels)
        << dither_name(dither);
  }
}

TEST(Photo, KeepsAtMost256ColoursAnd224OwnRegisters) {
  for (PhotoScaling scaling : {PhotoScaling::kFitScreen, PhotoScaling::kAsItIs}) {
    RgbImage wanted = rainbow(scaling == PhotoScaling::kFitScreen ? 400 : 160, scaling == PhotoScaling::kFitScreen ? 300 : 100);
    ConvertedPicture out = convert_photo(wanted, scaling, Dither::kDiffusion);
    GifPicture gif = read_gif(out.gif, "photo");
    ASSERT_EQ(gif.colour_table.size(), 256u);
    std::set<Rgb> distinct, own;
    for (uint8_t index : gif.indexes) distinct.insert(gif.colour_table[index]);
    for (const Rgb& c : gif.colour_table)
      if (std::find(kBasePalette.begin(), kBasePalette.end(), c) == kBasePalette.end()) own.insert(c);
    EXPECT_LE(distinct.size(), 256u);
    EXPECT_LE(own.size(), 224u);
    EXPECT_GT(own.size(), 150u) << "a rainbow should use most registers";
    // A register holds the colour exactly: the value written shows as itself.
    for (const Rgb& c : own) EXPECT_EQ(shown_through_register(c), c);
    EXPECT_TRUE(check_photo_gif(out.gif, "photo").empty());
    if (scaling == PhotoScaling::kFitScreen) {
      EXPECT_EQ(gif.logical_width, 320);
      EXPECT_EQ(gif.logical_height, 200);
      RgbImage painted = painted_by_reader(gif, photo_target());
      EXPECT_EQ(painted.pixels, out.shown.pixels);
      EXPECT_LT(mean_error(painted, resize_image(wanted, 317, 198)), 8.0);
    } else {
      EXPECT_EQ(gif.logical_width, 160);
      EXPECT_LT(mean_error(out.shown, wanted), 8.0);
    }
  }
}

TEST(Photo, ScreenSizedPictureIsTakenPixelForPixel) {
  // Four colours a register shows exactly, in a pattern that changes every
  // column and row: any pixel taken from a neighbour would show.
  auto exact = [](int r, int g, int b) {
    return Rgb{value_for_register(static_cast<uint8_t>(r)), value_for_register(static_cast<uint8_t>(g)),
               value_for_register(static_cast<uint8_t>(b))};
  };
  const Rgb colours[4] = {exact(50, 25, 12), exact(5, 30, 55), exact(60, 60, 4), exact(25, 2, 25)};
  RgbImage wanted(320, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) wanted.set(x, y, colours[(x + x / 3) % 2 + 2 * ((y + y / 5) % 2)]);
  for (Dither dither : {Dither::kNone, Dither::kDiffusion}) {
    ConvertedPicture out = convert_photo(wanted, PhotoScaling::kAsItIs, dither);
    RgbImage painted = painted_by_reader(read_gif(out.gif, "photo"), photo_target());
    ASSERT_EQ(painted.width, 317);
    ASSERT_EQ(painted.height, 198);
    for (int y = 0; y < 198; ++y)
      for (int x = 0; x < 317; ++x) ASSERT_EQ(painted.at(x, y), wanted.at(x, y)) << x << "," << y;
  }
}

TEST(GifAsItIs, WarnsAboutColoursAPageCannotShow) {
  struct Case {
    const char* what;
    std::vector<Rgb> table;
    std::vector<std::string> warned;  // colours named in the warning
  } cases[] = {
      {"base values, entry 3 among them", {{0, 0, 0}, {168, 84, 0}, {252, 252, 252}, {168, 168, 0}}, {}},
      {"white as it shows", {{0, 0, 0}, {255, 255, 255}}, {}},
      {"the screen's own values", {{0, 0, 0}, {170, 85, 0}, {255, 255, 255}, {0, 170, 170}},
       {"2 colours a page cannot show, drawn as colour 15 (white): ", "(170, 85, 0)", "(0, 170, 170)"}},
      {"cyan of the upper base entries", {{168, 168, 0}, {0, 168, 168}}, {"1 colour ", "(0, 168, 168)"}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> indexes(8 * 4);
    for (size_t i = 0; i < indexes.size(); ++i) indexes[i] = static_cast<uint8_t>(i % c.table.size());
    auto warnings = check_page_gif(write_gif(8, 4, indexes, c.table), "pic.gif");
    if (c.warned.empty()) {
      EXPECT_TRUE(warnings.empty()) << c.what << ": " << (warnings.empty() ? "" : warnings[0]);
      continue;
    }
    ASSERT_EQ(warnings.size(), 1u) << c.what;
    EXPECT_EQ(warnings[0].rfind("pic.gif: ", 0), 0u);
    for (const std::string& colour : c.warned) EXPECT_NE(warnings[0].find(colour), std::string::npos) << warnings[0];
  }
  // What the converter writes never needs a warning.
  EXPECT_TRUE(check_page_gif(convert_page_picture(rainbow(50, 50), 0, 0, 50, 50, Dither::kOrdered).gif, "p").empty());
}

TEST(GifAsItIs, WarnsAboutPhotoColoursBeyondTheRegisters) {
  std::vector<Rgb> table;
  for (int i = 0; i < 256; ++i) table.push_back({static_cast<uint8_t>(i), 1, 2});
  std::vector<uint8_t> indexes(256);
  for (int i = 0; i < 256; ++i) indexes[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  auto warnings = check_photo_gif(write_gif(16, 16, indexes, table), "big.gif");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("256 colours beyond the base palette"), std::string::npos) << warnings[0];
}

TEST(ImageFiles, PngRoundTripAndUnreadableFiles) {
  auto dir = std::filesystem::temp_directory_path() / ("convert-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  RgbImage image = rainbow(23, 7);
  save_png(image, (dir / "a.png").string());
  EXPECT_EQ(load_image((dir / "a.png").string()).pixels, image.pixels);
  std::FILE* f = std::fopen((dir / "bad.png").c_str(), "wb");
  std::fputs("not a picture", f);
  std::fclose(f);
  for (const char* name : {"bad.png", "missing.png"}) {
    std::string path = (dir / name).string();
    try {
      load_image(path);
      ADD_FAILURE() << name;
    } catch (const ConvertError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(path + ": ", 0), 0u) << e.what();
    }
  }
  std::filesystem::remove_all(dir);
}

// Damaged pictures are refused with a reason, never decoded from data that
// is not there, never taken at a size that would exhaust memory.
TEST(ImageFiles, DamagedPicturesAreRefused) {
  auto dir = std::filesystem::temp_directory_path() / ("convert-damaged-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  save_png(rainbow(40, 30), (dir / "a.png").string());
  std::ifstream in(dir / "a.png", std::ios::binary);
  const std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove_all(dir);
  std::vector<uint8_t> jpeg;
  const RgbImage art = rainbow(40, 30);
  stbi_write_jpg_to_func(
      [](void* to, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(to);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &jpeg, art.width, art.height, 3, art.pixels.data(), 90);
  ASSERT_GT(jpeg.size(), 200u);
  EXPECT_EQ(decode_image(jpeg, "whole.jpg").width, 40);

  // IHDR's width and height are the big-endian words at 16 and 20.
  auto with_size = [&](uint32_t w, uint32_t h) {
    std::vector<uint8_t> b = png;
    for (int i = 0; i < 4; ++i) b[16 + i] = static_cast<uint8_t>(w >> (24 - 8 * i)), b[20 + i] = static_cast<uint8_t>(h >> (24 - 8 * i));
    return b;
  };
  auto cut = [](std::vector<uint8_t> b, size_t n) {
    b.resize(n);
    return b;
  };
  // The first Huffman table (marker FF C4, a length word, a class byte, 16
  // counts) given 17 codes of every length: 272, where the decoder has room
  // for 256 (it wrote past it, before this was refused).
  // The scan's first component names DC and AC tables 3, which the file
  // never defines (the decoder read them from memory it never filled).
  auto undefined_tables = [](std::vector<uint8_t> b) {
    const uint8_t marker[] = {0xFF, 0xDA};
    const auto scan = std::search(b.begin(), b.end(), std::begin(marker), std::end(marker)) - b.begin();
    b.at(static_cast<size_t>(scan + 6)) = 0x33;
    return b;
  };
  // The frame's first component (marker FF C0, length, precision, height,
  // width, count, then id, sampling and table) names quantisation table 3.
  auto undefined_quantisation = [](std::vector<uint8_t> b) {
    const uint8_t marker[] = {0xFF, 0xC0};
    const auto frame = std::search(b.begin(), b.end(), std::begin(marker), std::end(marker)) - b.begin();
    b.at(static_cast<size_t>(frame + 12)) = 3;
    return b;
  };
  auto too_many_codes = [](std::vector<uint8_t> b) {
    const uint8_t marker[] = {0xFF, 0xC4};
    const auto table = std::search(b.begin(), b.end(), std::begin(marker), std::end(marker)) - b.begin();
    for (int i = 0; i < 16; ++i) b.at(static_cast<size_t>(table + 5 + i)) = 17;
    return b;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;  // in the message's brackets; "" for any
  } cases[] = {
      {"empty", {}, "not a PNG, JPEG or GIF"},
      {"a BMP", {'B', 'M', 0, 0, 0, 0}, "not a PNG, JPEG or GIF"},
      {"a PNM without a size", {'P', '6', '\n'}, "not a PNG, JPEG or GIF"},
      {"PNG cut in its header", cut(png, 20), ""},
      {"PNG cut in its data", cut(png, png.size() / 2), ""},
      {"PNG of 0 x 30", with_size(0, 30), ""},
      {"PNG of 9000 x 8000", with_size(9000, 8000), "9000 x 8000 pixels, more than 64 million"},
      {"JPEG cut short", cut(jpeg, jpeg.size() / 2), "the JPEG is cut short"},
      {"JPEG without its end", cut(jpeg, jpeg.size() - 2), "the JPEG is cut short"},
      {"JPEG with a table of 272 codes", too_many_codes(jpeg), "a Huffman table of more than 256 codes"},
      {"JPEG whose scan uses tables it never defines", undefined_tables(jpeg),
       "a scan that uses a Huffman table the picture does not define"},
      {"JPEG whose frame uses a quantisation table it never defines", undefined_quantisation(jpeg),
       "a frame that uses a quantisation table the picture does not define"},
      // An APP1 segment holding a start of scan and an end, then a Huffman
      // table that the end of the file cuts after two counts of 255 and 217:
      // the decoder takes the missing counts as 0 and still has 472 codes.
      {"JPEG ending inside a table of 472 codes",
       {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x08, 0xFF, 0xDA, 0x00, 0xFF, 0xD9, 0x00, 0xFF, 0xC4, 0x01, 0xA2, 0x00, 0x00, 0xFF,
        0xD9},
       "a Huffman table of more than 256 codes"},
      {"GIF header only", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0}, ""},
  };
  for (const Case& c : cases) {
    try {
      const RgbImage decoded = decode_image(c.bytes, "pic");
      ADD_FAILURE() << c.name << " gave " << decoded.width << " x " << decoded.height;
    } catch (const ConvertError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind(std::string("pic: cannot read the picture (") + c.reason, 0), 0u) << c.name << ": " << message;
    }
  }
}

// The GIF reader on no bytes at all (a start-up picture of size 0 in a
// damaged issue): refused, without handing memcpy a null pointer.
TEST(GifFile, NoBytesAtAll) {
  EXPECT_THROW(read_gif({}, "empty.gif"), ConvertError);
}

// A page item far larger than the screen: the GIF keeps the item's logical
// size, so the reader scales it as it would, but only the part the reader
// paints is written, and what it paints is the picture.
TEST(PagePictures, HugeItemsAreWrittenAsFarAsTheyArePainted) {
  struct Case {
    int x, y, width, height;
    int image_width, image_height;  // of the GIF
  } cases[] = {
      {-32768, 0, 32767, 32767, 1025, 481},  // all of it left of the screen
      {-30000, 10, 30500, 600, 1025, 471},   // its right end on the screen
      {300, 100, 700, 500, 340, 381},        // past the right and the bottom edge
      {10, 10, 500, 400, 500, 400},          // on the screen: written whole
  };
  for (const Case& c : cases) {
    const ConvertedPicture converted = convert_page_picture(rainbow(64, 48), c.x, c.y, c.width, c.height, Dither::kNone);
    const GifPicture gif = read_gif(converted.gif, "huge");
    EXPECT_EQ(gif.logical_width, c.width);
    EXPECT_EQ(gif.logical_height, c.height);
    EXPECT_EQ(gif.image_width, c.image_width) << c.x;
    EXPECT_EQ(gif.image_height, c.image_height) << c.x;
    const RgbImage painted = painted_by_reader(gif, page_target(c.x, c.y, c.width, c.height));
    EXPECT_EQ(painted.pixels, converted.shown.pixels) << c.x;
  }
}
