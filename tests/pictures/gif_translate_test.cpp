// Rows in the caller's colours: with a translation installed, the decoder's
// rows are the model's rows with every pixel value looked up, on valid,
// damaged and random streams, one picture after another without a reset
// (so stale chains from earlier pictures, which hold pixel values, not
// colours, come up too).
#include <random>

#include "pictures/decoder_harness.h"
#include "pictures/gif_decoder.h"
#include "pictures/reference_decoder.h"
#include "support/machine.h"

namespace {

class GifTranslateTest : public MachineTest {};

TEST_F(GifTranslateTest, RowsAreTheModelsRowsLookedUp) {
  std::mt19937 random(77);
  ReferenceDecoder model;
  for (int trial = 0; trial < 600; ++trial) {
    SCOPED_TRACE(trial);
    int m = 2 + static_cast<int>(random() % 8);
    const int width = 1 + static_cast<int>(random() % 50);
    Bytes data;
    if (random() % 2 == 0) {
      // A real stream, sometimes damaged.
      const int colours = std::min(256, 1 << m);
      const Picture p = make_picture(width, 1 + static_cast<int>(random() % 20),
                                     std::vector<Rgb>(static_cast<size_t>(colours)), [&](int x, int y) {
                                       return ((x + y * 3) / 4 + static_cast<int>(random() % 2)) % colours;
                                     });
      const LzwData lzw = lzw_data_of(encode_gif(p));
      m = lzw.min_code_size;
      data = lzw.data;
      if (random() % 2 == 0) data[random() % data.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
    } else {
      data.resize(1 + random() % 400);
      for (uint8_t& b : data) b = static_cast<uint8_t>(random());
    }
    uint8_t values[256];
    for (uint8_t& v : values) v = static_cast<uint8_t>(random());

    // Fed in the same sub-blocks to both, as far as the model goes.
    constexpr size_t kBlock = 97;
    const Decoded ours = decode(m, width, data, kBlock, -1, values);
    ASSERT_EQ(ours.started, model.start(width, m));
    model.rows().clear();
    std::vector<int> theirs;
    for (size_t at = 0; ours.started == kGifDecoderReady && at < data.size(); at += kBlock) {
      theirs.push_back(model.feed(data.data() + at, static_cast<int>(std::min(kBlock, data.size() - at))));
      if (theirs.back() == kGifFeedEnded) break;
    }
    ASSERT_EQ(ours.results, theirs);
    Rows want = model.rows();
    for (auto& row : want)
      for (uint8_t& pixel : row) pixel = values[pixel];
    ASSERT_EQ(ours.rows, want);
  }
}

}  // namespace
