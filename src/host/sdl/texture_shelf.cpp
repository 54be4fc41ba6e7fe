/*
 * Lends out textures by exact size from a few fixed slots, making one only when no slot matches; a
 * returned slot stays good until a later take evicts it or clear runs.
 */
#include "host/sdl/texture_shelf.h"

TextureShelf::Slot* TextureShelf::take(SDL_Renderer* renderer, int width, int height) {
  Slot* oldest = &slots_[0];
  for (Slot& slot : slots_) {
    if (slot.texture && slot.width == width && slot.height == height) {
      slot.last_use = ++uses_;
      return &slot;
    }
    // An empty slot beats a filled one, so nothing is destroyed while there is room.
    if (!slot.texture || (oldest->texture && slot.last_use < oldest->last_use)) oldest = &slot;
  }
  if (oldest->texture) SDL_DestroyTexture(oldest->texture);
  *oldest = Slot{};
  oldest->texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, access_, width, height);
  if (!oldest->texture) return nullptr;
  SDL_SetTextureScaleMode(oldest->texture, made_with_);
  oldest->width = width;
  oldest->height = height;
  // Serials start at 1, so a drawn_from_serial of 0 matches no texture.
  oldest->serial = ++made_;
  oldest->last_use = ++uses_;
  return oldest;
}

void TextureShelf::forget_contents() {
  for (Slot& slot : slots_) {
    slot.held.clear();
    slot.drawn_from_serial = slot.drawn_from_version = 0;
  }
}

void TextureShelf::clear() {
  for (Slot& slot : slots_) {
    if (slot.texture) SDL_DestroyTexture(slot.texture);
    slot = Slot{};
  }
}
