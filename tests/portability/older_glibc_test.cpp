// The two functions the self-contained reader supplies for glibc 2.34, as
// the C++ runtime linked into it uses them: the unwinder finding frame
// tables (a throw caught several frames up) and std::random_device.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <stdexcept>

namespace {

__attribute__((noinline)) int throw_from_depth(int depth) {
  if (depth == 0) throw std::runtime_error("from the bottom");
  return throw_from_depth(depth - 1) + 1;
}

TEST(OlderGlibcTest, AThrowIsCaughtFramesAbove) {
  EXPECT_THROW(throw_from_depth(8), std::runtime_error);
  try {
    throw_from_depth(3);
    FAIL() << "nothing thrown";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "from the bottom");
  }
}

TEST(OlderGlibcTest, TheFrameTableOfThisProgramIsFound) {
  dl_find_object found{};
  ASSERT_EQ(_dl_find_object(reinterpret_cast<void*>(&throw_from_depth), &found), 0);
  EXPECT_NE(found.dlfo_eh_frame, nullptr);
  EXPECT_LE(found.dlfo_map_start, reinterpret_cast<void*>(&throw_from_depth));
  EXPECT_GT(found.dlfo_map_end, reinterpret_cast<void*>(&throw_from_depth));
  // An address in no loaded object.
  EXPECT_EQ(_dl_find_object(reinterpret_cast<void*>(16), &found), -1);
}

TEST(OlderGlibcTest, RandomDeviceGivesVaryingNumbers) {
  std::random_device device;
  std::set<unsigned> seen;
  for (int i = 0; i < 16; ++i) seen.insert(device());
  EXPECT_GT(seen.size(), 8u);
}

}  // namespace
