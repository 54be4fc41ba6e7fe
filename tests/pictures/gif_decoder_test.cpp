// The LZW decoder on hand-made code streams, on pictures giflib encoded, and
// against a plain model of the same decoding rules on random and damaged data.
#include "pictures/gif_decoder.h"

#include <random>
#include <string>

#include "pictures/decoder_harness.h"
#include "pictures/gif_fixtures.h"
#include "pictures/reference_decoder.h"
#include "support/machine.h"

namespace {

class GifDecoderTest : public MachineTest {};

// Rows as text, one digit per pixel (the hand-made streams use pixels 0..9).
std::vector<std::string> text(const Rows& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) {
    std::string line;
    for (uint8_t v : row) line += v < 10 ? static_cast<char>('0' + v) : '?';
    out.push_back(line);
  }
  return out;
}

struct Code {
  unsigned value;
  int width;
};

Bytes pack(std::initializer_list<Code> codes) {
  CodeWriter writer;
  for (const Code& c : codes) writer.put(c.value, c.width);
  return writer.bytes();
}

struct StreamCase {
  const char* name;
  int min_code_size;
  int width;
  Bytes data;
  std::vector<std::string> rows;
  int next_free;  // afterwards
};

// m = 2: Clear 4, End 5, first string 6. m = 4: Clear 16, End 17, first 18.
const StreamCase kStreams[] = {
    {"Clear and a literal", 4, 1, pack({{16, 5}, {3, 5}, {17, 5}}), {"3"}, 18},
    {"no leading Clear", 4, 1, pack({{3, 5}, {17, 5}}), {"3"}, 18},
    {"Clear, Clear, literal", 4, 1, pack({{16, 5}, {16, 5}, {3, 5}, {17, 5}}), {"3"}, 18},
    // 6 = "1 2" is used, then 8 is the code being defined: "1 2" and its
    // first pixel. The width grows to 4 bits once slot 8 is reached.
    {"code equal to NextFree", 2, 7,
     pack({{4, 3}, {1, 3}, {2, 3}, {6, 3}, {8, 4}, {5, 4}}), {"1212121"}, 9},
    // 30 stands for NextFree (19): "2" and its first pixel. OldCode is 30
    // then, so the next NextFree (20) runs through slot 30, which holds
    // zeros at program start: suffix 0, root 0, then FinChar 2.
    {"code far above NextFree", 4, 7,
     pack({{16, 5}, {1, 5}, {2, 5}, {30, 5}, {20, 5}, {17, 5}}), {"1222002"}, 21},
    {"non-root first code after Clear counts as 0", 4, 2,
     pack({{16, 5}, {25, 5}, {3, 5}, {17, 5}}), {"03"}, 19},
    // Without a Clear, a first code above NextFree is the string being
    // defined from OldCode 0 and FinChar 0.
    {"non-root first code without Clear", 4, 2, pack({{25, 5}, {17, 5}}), {"00"}, 18},
    {"End inside a row drops the row", 2, 3,
     pack({{4, 3}, {1, 3}, {2, 3}, {1, 3}, {1, 4}, {5, 4}}), {"121"}, 9},
    {"m = 9: root codes above 255 give their low byte", 9, 2,
     pack({{512, 10}, {259, 10}, {2, 10}, {513, 10}}), {"32"}, 515},
    {"a row completed by the middle of a string", 2, 2,
     pack({{4, 3}, {1, 3}, {2, 3}, {6, 3}, {5, 4}}), {"12", "12"}, 8},
};

TEST_F(GifDecoderTest, HandMadeStreams) {
  for (const StreamCase& c : kStreams) {
    SCOPED_TRACE(c.name);
    gif_decoder = {};
    const Decoded d = decode(c.min_code_size, c.width, c.data);
    EXPECT_EQ(d.started, kGifDecoderReady);
    EXPECT_EQ(text(d.rows), c.rows);
    ASSERT_FALSE(d.results.empty());
    EXPECT_EQ(d.results.back(), kGifFeedEnded);
    EXPECT_EQ(gif_decoder.next_free, c.next_free);
  }
}

TEST_F(GifDecoderTest, StartRefusesWhatItCannotDecode) {
  struct {
    int width, min_code_size, result;
  } cases[] = {{8, 1, kGifBadCodeSize},   {8, 10, kGifBadCodeSize}, {8, -1, kGifBadCodeSize},
               {8, 2, kGifDecoderReady},  {8, 9, kGifDecoderReady}, {0, 8, kGifBadRowWidth},
               {4097, 8, kGifBadRowWidth}, {4096, 8, kGifDecoderReady}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << ", m " << c.min_code_size);
    EXPECT_EQ(gif_decoder_start(c.width, c.min_code_size), c.result);
    if (c.result != kGifDecoderReady) {
      const Bytes data = pack({{0, 3}, {0, 3}});
      EXPECT_EQ(gif_decoder_feed(static_cast<int>(data.size()), data.data()), kGifFeedEnded);
    }
  }
}

// m = 2 from a Clear: literals alone fill the table, one entry each, up to
// slot 4095 with 12-bit codes; further codes add nothing and stay 12 bits
// wide until a Clear brings the width back to 3.
TEST_F(GifDecoderTest, FullTableWaitsForTheDeferredClear) {
  CodeWriter writer;
  std::string expected;
  int width = 3, next_free = 5;
  writer.put(4, width);
  for (int i = 0; next_free < 4096; ++i) {
    const int pixel = i % 3 == 0 ? 1 : 0;
    writer.put(static_cast<unsigned>(pixel), width);
    expected += static_cast<char>('0' + pixel);
    if (++next_free >= (1 << width) && width < 12) ++width;
  }
  ASSERT_EQ(width, 12);
  // Slot 4095 holds the last two literals; it still decodes although
  // nothing is added any more.
  writer.put(4095, 12).put(3, 12).put(2, 12);
  expected += expected.substr(expected.size() - 2) + "32";
  writer.put(4, 12);  // the deferred Clear
  writer.put(1, 3).put(2, 3).put(6, 3).put(5, 4);
  expected += "1212";
  const Bytes data = writer.bytes();
  const Decoded d = decode(2, 1, data);
  std::string got;
  for (const auto& row : d.rows) got += static_cast<char>('0' + row[0]);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(gif_decoder.code_size, 4);
  EXPECT_EQ(gif_decoder.next_free, 8);
}

TEST_F(GifDecoderTest, CircularChainEndsTheDecoding) {
  // 7 stands for NextFree (6), leaving OldCode 7; the next 7 is NextFree
  // itself and enters slot 7 with prefix 7, a chain that never ends.
  const Bytes data = pack({{4, 3}, {0, 3}, {7, 3}, {7, 3}, {7, 4}, {0, 4}, {0, 4}, {5, 4}});
  const Decoded d = decode(2, 1, data, 1);
  EXPECT_EQ(d.rows.size(), 6u);
  EXPECT_EQ(d.results.back(), kGifFeedEnded);
  EXPECT_LT(d.results.size(), data.size());  // nothing after the runaway code was fed
}

Picture photo_like(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<Rgb> colours(256);
  for (int i = 0; i < 256; ++i) colours[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), 0, 0};
  return make_picture(width, height, colours, [&](int x, int y) {
    return (x / 3 + y / 5 + static_cast<int>(random() % 4)) % 256;
  });
}

TEST_F(GifDecoderTest, SubBlockBoundariesDoNotMatter) {
  const Picture picture = photo_like(37, 23, 1);
  const LzwData lzw = lzw_data_of(encode_gif(picture));
  const Decoded whole = decode(lzw.min_code_size, picture.width, lzw.data);
  ASSERT_EQ(whole.rows.size(), 23u);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) ASSERT_EQ(whole.rows[y][x], picture.at(x, y));
  for (size_t block : {1, 2, 3, 7, 8, 9, 64, 254, 1000}) {  // longer than a sub-block too
    SCOPED_TRACE(block);
    EXPECT_EQ(decode(lzw.min_code_size, picture.width, lzw.data, block).rows, whole.rows);
  }
}

TEST_F(GifDecoderTest, SamePictureTwiceGivesTheSameRows) {
  const Picture picture = photo_like(64, 40, 2);
  const LzwData lzw = lzw_data_of(encode_gif(picture));
  const Decoded first = decode(lzw.min_code_size, picture.width, lzw.data);
  const Decoded second = decode(lzw.min_code_size, picture.width, lzw.data);
  EXPECT_EQ(first.rows.size(), 40u);
  EXPECT_EQ(second.rows, first.rows);
}

TEST_F(GifDecoderTest, SinkCanStopTheDecoding) {
  const Picture picture = photo_like(16, 30, 3);
  const LzwData lzw = lzw_data_of(encode_gif(picture));
  const Decoded d = decode(lzw.min_code_size, picture.width, lzw.data, 255, 4);
  EXPECT_EQ(d.rows.size(), 4u);
  EXPECT_EQ(d.results.back(), kGifFeedEnded);
}

Rows* model_rows = nullptr;
int16_t collect_row(const uint8_t* row, int16_t width) {
  model_rows->emplace_back(row, row + width);
  return 1;
}

// The decoder against a plain step-by-step model of the same rules, on one
// long run of pictures without a reset between them (so stale table slots,
// runaway chains and odd codes all come up): valid streams, damaged ones
// and random bytes, fed in random sub-block sizes.
TEST_F(GifDecoderTest, MatchesThePlainModelOnAnyData) {
  std::mt19937 random(20240601);
  ReferenceDecoder model;
  for (int trial = 0; trial < 3000; ++trial) {
    SCOPED_TRACE(trial);
    int m = 2 + static_cast<int>(random() % 8);
    int width = 1 + static_cast<int>(random() % 40);
    Bytes data;
    const unsigned kind = random() % 5;
    switch (kind) {
      case 0:
      case 1: {  // a real stream, sometimes damaged
        const int colours = 2 << (m - 1);
        const int height = 1 + static_cast<int>(random() % 30);
        const int run = 1 + static_cast<int>(random() % 50);
        std::vector<Rgb> table(static_cast<size_t>(colours));
        const Picture p = make_picture(width, height, table, [&](int x, int y) {
          return ((x + y * width) / run + static_cast<int>(random() % 2)) % colours;
        });
        const LzwData lzw = lzw_data_of(encode_gif(p));
        m = lzw.min_code_size;
        data = lzw.data;
        for (unsigned flips = random() % 3; flips > 0 && !data.empty(); --flips)
          data[random() % data.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
        if (random() % 4 == 0 && !data.empty()) data.resize(random() % data.size());
        break;
      }
      case 2: {  // random codes, small and large
        data.resize(1 + random() % 600);
        for (uint8_t& b : data) b = static_cast<uint8_t>(random());
        break;
      }
      default: {  // codes up to NextFree with Clears between; kind 3: long strings
        const bool growing = kind == 3;
        CodeWriter w;
        int size = m + 1, next = (1 << m) + 1;
        for (int i = 0; i < 3000; ++i) {
          unsigned code = random() % 16 == 0 ? (1u << m) : static_cast<unsigned>(random() % next);
          if (growing && i > 0 && random() % 8 != 0) code = static_cast<unsigned>(next);
          if (code == (1u << m) + 1 || code >= 4096) code = 0;
          w.put(code, size);
          if (code == (1u << m)) {
            size = m + 1, next = (1 << m) + 1;
          } else if (next < 4096 && ++next >= (1 << size) && size < 12) {
            ++size;
          }
        }
        data = w.bytes();
        break;
      }
    }
    if (random() % 50 == 0) width = 4096;

    const int started = gif_decoder_start(width, m);
    ASSERT_EQ(started, model.start(width, m));
    if (started != kGifDecoderReady) continue;
    Rows rows;
    model.rows().clear();
    size_t at = 0;
    while (at < data.size()) {
      const size_t n = std::min<size_t>(1 + random() % 255, data.size() - at);
      model_rows = &rows;
      set_gif_row_sink(collect_row);
      const int ours = gif_decoder_feed(static_cast<int>(n), data.data() + at);
      set_gif_row_sink(nullptr);
      const int theirs = model.feed(data.data() + at, static_cast<int>(n));
      ASSERT_EQ(ours, theirs) << "at byte " << at;
      at += n;
      if (ours == kGifFeedEnded) break;
    }
    ASSERT_EQ(rows, model.rows());
  }
}

}  // namespace
