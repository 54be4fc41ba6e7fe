// The loader's block reads against stdio's fgetc and fread on the same
// program file: the same bytes, the same counts, the same EOF, from any
// offset, with items cut short by the end of the file and reads past it,
// and bytes taken where they lie between them.
#include "pictures/picture_bytes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/machine.h"
#include "support/program_file.h"

namespace {

class PictureBytesTest : public MachineTest {};

TEST_F(PictureBytesTest, ReadsAsStdioDoes) {
  std::mt19937 random(8);
  TestProgramFile program;
  std::string contents(150000, '\0');
  for (char& c : contents) c = static_cast<char>(random());
  const uint32_t start = program.add(contents);
  for (int trial = 0; trial < 60; ++trial) {
    SCOPED_TRACE(trial);
    const uint32_t offset = start + static_cast<uint32_t>(random() % (contents.size() + 5000));
    PictureBytes ours(static_cast<uint32_t>(random() % 100000));
    ASSERT_TRUE(ours.is_open());
    ASSERT_TRUE(ours.seek(offset));
    std::FILE* theirs = std::fopen(program.path().c_str(), "rb");
    ASSERT_NE(theirs, nullptr);
    ASSERT_EQ(std::fseek(theirs, offset, SEEK_SET), 0);
    for (int step = 0; step < 400; ++step) {
      if (const unsigned op = random() % 3; op == 0) {
        ASSERT_EQ(ours.read_byte(), std::fgetc(theirs)) << "step " << step;
      } else if (op == 1) {
        // Bytes taken where they lie are the bytes read would give.
        const size_t count = random() % 300;
        if (const uint8_t* taken = ours.take(count)) {
          std::string b(count, 'b');
          ASSERT_EQ(std::fread(b.data(), 1, count, theirs), count) << "step " << step;
          ASSERT_EQ(std::string(reinterpret_cast<const char*>(taken), count), b) << "step " << step;
        }
      } else {
        const size_t size = 1 + random() % 4, count = random() % 2000;
        std::string a(size * count, 'a'), b(size * count, 'a');
        ASSERT_EQ(ours.read(a.data(), size, count), std::fread(b.data(), size, count, theirs)) << "step " << step;
        ASSERT_EQ(a, b) << "step " << step;
      }
    }
    std::fclose(theirs);
  }
}

}  // namespace
