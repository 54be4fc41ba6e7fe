// The decoder's window of decoded pixels over pictures far longer than it:
// the window moves many times, carrying the strings the table still knows
// by their place and leaving those too far back to the prefix chain. The
// rows must be exactly those of the plain model (and of the picture, where
// giflib encoded one).
#include <random>

#include "pictures/decoder_harness.h"
#include "pictures/gif_decoder.h"
#include "pictures/reference_decoder.h"
#include "support/machine.h"

namespace {

class GifWindowTest : public MachineTest {};

Rows model_rows(int min_code_size, int width, const Bytes& data) {
  ReferenceDecoder model;
  model.start(width, min_code_size);
  for (size_t at = 0; at < data.size(); at += 255)
    if (model.feed(data.data() + at, static_cast<int>(std::min<size_t>(255, data.size() - at))) == 0) break;
  return model.rows();
}

// A code stream for min_code_size 8 of `codes` codes: runs of codes that
// are each the code being defined (so a string grows a pixel at a time, to
// thousands of pixels), codes of the table drawn at random, literals, and
// once in `clear_every` codes a Clear (0: never, and the full table stays
// as it is). Lengths are followed as the decoder makes them, so that no
// string reaches the 4096 pixels that end a picture.
Bytes long_stream(std::mt19937& random, int codes, int clear_every) {
  CodeWriter w;
  std::vector<int> length(4096, 1);
  w.put(256, 9);
  int size = 9, next = 257;  // the first code after a Clear fills the End code's slot
  int previous = -1, growing = 0;
  for (int i = 0; i < codes; ++i) {
    int code;
    const bool can_grow = previous >= 0 && next > 257 && next < 4096 && length[previous] < 3000;
    if (clear_every > 0 && random() % static_cast<unsigned>(clear_every) == 0) {
      code = 256;
    } else if (can_grow && (growing > 0 || random() % 20 == 0)) {
      if (growing == 0) growing = 1 + static_cast<int>(random() % 400);
      --growing;
      code = next;
    } else if (next > 258 && random() % 3 != 0) {
      code = 258 + static_cast<int>(random() % static_cast<unsigned>(next - 258));
    } else {
      code = static_cast<int>(random() % 256);
    }
    w.put(static_cast<unsigned>(code), size);
    if (code == 256) {
      size = 9, next = 257, previous = -1, growing = 0;
      continue;
    }
    if (next < 4096) {
      const int made = previous >= 0 ? length[static_cast<size_t>(previous)] + 1 : 1;
      length[static_cast<size_t>(next)] = made;
      if (++next >= (1 << size) && size < 12) ++size;
    }
    previous = code;
  }
  w.put(257, size);
  return w.bytes();
}

TEST_F(GifWindowTest, LongPicturesDecodeAsTheModelDoes) {
  std::mt19937 random(5);
  // Tables that live across moves of the window, and strings too long or
  // too far back to stay in it.
  const Bytes frozen = long_stream(random, 12000, 0);
  const Bytes rare_clears = long_stream(random, 20000, 9000);
  const Bytes frequent_clears = long_stream(random, 30000, 1500);
  // A photo-like stream from giflib, with its Clears, over 2.4 million pixels.
  Picture photo = make_picture(1999, 1201, std::vector<Rgb>(256), [&](int x, int y) {
    return (x / 7 + y / 3 + static_cast<int>(random() % 5)) % 256;
  });
  const LzwData encoded = lzw_data_of(encode_gif(photo));

  struct Case {
    const char* name;
    int width;
    const Bytes* data;
  };
  for (const Case& c : {Case{"a table that never clears", 4096, &frozen},
                        Case{"rare Clears", 1000, &rare_clears},
                        Case{"frequent Clears", 777, &frequent_clears},
                        Case{"photo with Clears", photo.width, &encoded.data}}) {
    SCOPED_TRACE(c.name);
    const Rows want = model_rows(8, c.width, *c.data);
    ASSERT_GT(want.size() * static_cast<size_t>(c.width), size_t{2} * kGifWindowSize);
    EXPECT_EQ(decode(8, c.width, *c.data).rows, want);
  }
  // The giflib picture comes back as it was.
  const Rows rows = decode(8, photo.width, encoded.data).rows;
  ASSERT_EQ(rows.size(), static_cast<size_t>(photo.height));
  for (int y = 0; y < photo.height; ++y)
    ASSERT_EQ(rows[static_cast<size_t>(y)],
              std::vector<uint8_t>(photo.pixels.begin() + y * photo.width,
                                   photo.pixels.begin() + (y + 1) * photo.width));
}

}  // namespace
