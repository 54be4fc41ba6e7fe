/*
 * Hands out bytes from one shared block buffer: at_ advances towards end_, and once they meet
 * refill() loads the next block and starts again at its front. Both read paths go through
 * refill(), so they can be mixed freely.
 */
#include "pictures/picture_bytes.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kBlockBytes = 64 * 1024;
constexpr size_t kSmallestBlock = 4096;

}  // namespace

uint8_t PictureBytes::buffer_[kBlockBytes];

PictureBytes::PictureBytes(uint32_t expected)
    : next_block_(std::clamp<size_t>(expected, kSmallestBlock, kBlockBytes)) {}

bool PictureBytes::seek(uint32_t offset) {
  at_ = end_ = 0;
  ended_ = false;
  return file_.seek(offset);
}

bool PictureBytes::refill() {
  at_ = end_ = 0;
  if (ended_ || !file_.is_open()) return false;
  end_ = file_.read(buffer_, 1, next_block_);
  // Just the first block is sized by the picture: 10000 expected bytes give a first read of 10000,
  // later ones 65536.
  next_block_ = kBlockBytes;
  // A short block is still served; an empty one stops refills until seek() clears the flag.
  ended_ = end_ == 0;
  return !ended_;
}

int PictureBytes::refill_byte() { return refill() ? buffer_[at_++] : EOF; }

size_t PictureBytes::read(void* into, size_t size, size_t count) {
  if (size == 0 || count == 0) return 0;
  auto* out = static_cast<uint8_t*>(into);
  const size_t wanted = size * count;
  size_t got = 0;
  while (got < wanted) {
    if (at_ == end_ && !refill()) break;
    const size_t n = std::min(wanted - got, end_ - at_);
    std::memcpy(out + got, buffer_ + at_, n);
    at_ += n;
    got += n;
  }
  return got / size;
}
