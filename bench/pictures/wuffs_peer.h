// wuffs v0.4's GIF decoder as a peer to measure against (built only when
// the shared peers are beside the project: QUIRE_WUFFS_PEER).
#pragma once

#include <cstdint>
#include <vector>

#ifdef QUIRE_WUFFS_PEER
constexpr bool kWuffsPeer = true;
// Decodes every frame of a GIF in memory into one indexed frame buffer of
// the logical screen's size (`out`: at least width x height bytes); returns
// the bytes of the frame buffer, or -1 on an error.
int64_t decode_gif_with_wuffs(const std::vector<uint8_t>& gif, uint8_t* out, int64_t capacity);
#else
constexpr bool kWuffsPeer = false;
inline int64_t decode_gif_with_wuffs(const std::vector<uint8_t>&, uint8_t*, int64_t) { return -1; }
#endif
