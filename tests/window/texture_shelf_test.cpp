// Textures kept by size: switching between the two screen sizes makes no
// texture again, and a new size takes the place of the one used longest ago.
// On SDL's software renderer, which needs no display.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "host/sdl/texture_shelf.h"

namespace {

class TextureShelfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(surface_, nullptr) << SDL_GetError();
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    shelf_.clear();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }

  // The serial of the texture taken for width x height (0 if none).
  uint64_t take(int width, int height) {
    const TextureShelf::Slot* slot = shelf_.take(renderer_, width, height);
    if (!slot) return 0;
    EXPECT_EQ(slot->width, width);
    EXPECT_EQ(slot->height, height);
    return slot->serial;
  }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  TextureShelf shelf_{SDL_TEXTUREACCESS_STREAMING, SDL_ScaleModeNearest};
};

TEST_F(TextureShelfTest, ModeSwitchesTakeTheTexturesMadeBefore) {
  const uint64_t wide = take(640, 480), small = take(320, 200);
  ASSERT_NE(wide, 0u);
  ASSERT_NE(small, 0u);
  EXPECT_NE(wide, small);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(take(640, 480), wide);
    EXPECT_EQ(take(320, 200), small);
  }
}

TEST_F(TextureShelfTest, ANewSizeReplacesTheOneUsedLongestAgo) {
  const uint64_t wide = take(640, 480), small = take(320, 200);
  EXPECT_EQ(take(640, 480), wide);
  const uint64_t resized = take(1280, 800);  // in the place of 320x200
  EXPECT_NE(resized, 0u);
  EXPECT_NE(resized, wide);
  EXPECT_NE(resized, small);
  EXPECT_EQ(take(640, 480), wide);
  EXPECT_EQ(take(1280, 800), resized);
  // 320x200 comes back as a new texture, with nothing held from before, in
  // the place of 640x480, now the one used longest ago.
  TextureShelf::Slot* again = shelf_.take(renderer_, 320, 200);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->serial, small);
  EXPECT_TRUE(again->held.empty());
  EXPECT_EQ(take(1280, 800), resized);
  EXPECT_NE(take(640, 480), wide);
}

}  // namespace
