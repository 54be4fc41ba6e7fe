// Streams that reach the decoder's loop for known codes in odd states, fed
// in one sub-block long enough for that loop to run: the first code of a
// picture, codes defined right after a string known only through its
// chain, End where a string could be. The rows must be the plain model's.
#include "pictures/decoder_harness.h"
#include "pictures/gif_decoder.h"
#include "pictures/reference_decoder.h"
#include "support/machine.h"

namespace {

class GifFastLoopTest : public MachineTest {};

struct Code {
  unsigned value;
  int width;
};

TEST_F(GifFastLoopTest, OddFirstCodesDecodeAsTheModelDoes) {
  // m = 2: Clear 4, End 5; at a picture's start the next string is 5.
  const std::vector<std::vector<Code>> streams = {
      {{5, 3}},                                  // End first
      {{7, 3}, {6, 3}, {6, 3}, {1, 3}},          // above NextFree, then the string being defined
      {{1, 3}, {6, 3}, {7, 3}, {8, 4}, {9, 4}},  // each the string being defined
      {{7, 3}, {0, 3}, {7, 3}, {8, 4}, {5, 4}},  // defined from a string of a stale chain
  };
  for (size_t k = 0; k < streams.size(); ++k) {
    SCOPED_TRACE(k);
    CodeWriter writer;
    for (const Code& c : streams[k]) writer.put(c.value, c.width);
    Bytes data = writer.bytes();
    data.resize(200, 0);  // zeros: Clears and literal 0s after the codes
    ReferenceDecoder model;
    model.start(3, 2);
    model.feed(data.data(), static_cast<int>(data.size()));
    gif_decoder = {};
    EXPECT_EQ(decode(2, 3, data).rows, model.rows());
  }
}

}  // namespace
