// Textures kept by size for as long as the window is open.
//
// The window shows screens of two sizes, and making a texture costs the
// renderer far more than drawing from it (it allocates the memory and
// clears it, and a software renderer does that on the CPU), so a mode
// switch takes the texture of its size off the shelf instead of making one.
// A size not on the shelf (the window was resized) takes the place of the
// one used longest ago.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

class TextureShelf {
 public:
  struct Slot {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    // Tells textures apart where an address cannot: a texture made in the
    // place of another may get the same address.
    uint64_t serial = 0;
    uint64_t last_use = 0;
    // What the texture holds. One written from memory: the pixels it was
    // last given, row after row (empty for a texture just made), and how
    // many times they changed. One drawn from another texture: that one's
    // serial and version then (0: nothing drawn yet).
    std::vector<uint32_t> held;
    uint64_t version = 0;
    uint64_t drawn_from_serial = 0, drawn_from_version = 0;
  };

  TextureShelf(SDL_TextureAccess access, SDL_ScaleMode made_with)
      : access_(access), made_with_(made_with) {}
  TextureShelf(const TextureShelf&) = delete;
  TextureShelf& operator=(const TextureShelf&) = delete;
  ~TextureShelf() { clear(); }

  // The slot with a texture of width x height, made on `renderer` when the
  // shelf has none; null when it cannot be made.
  Slot* take(SDL_Renderer* renderer, int width, int height);

  // The textures' contents are lost (a renderer reset): what they hold
  // is to be made again.
  void forget_contents();

  // Destroys every texture (before their renderer goes).
  void clear();

 private:
  static constexpr int kSlots = 2;
  SDL_TextureAccess access_;
  SDL_ScaleMode made_with_;
  Slot slots_[kSlots];
  uint64_t uses_ = 0;
  uint64_t made_ = 0;
};
