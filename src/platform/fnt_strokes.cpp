/*
 * Walks stroke bytes front to back: next() skips leading markers, then takes one pair, and the
 * counting function runs the same reader until it stops, so both agree on what is damaged.
 */
#include "platform/fnt_strokes.h"

namespace {

constexpr int kPenUpByte = -128;
constexpr int kPenUpWord = -32768;

}  // namespace

FntStrokeReader::FntStrokeReader(const uint8_t* bytes, size_t size, int coordinate_bytes)
    : bytes_(bytes), size_(size), coordinate_bytes_(coordinate_bytes == 2 ? 2 : 1) {}

int FntStrokeReader::value_at(size_t at) const {
  if (coordinate_bytes_ == 1) return static_cast<int8_t>(bytes_[at]);
  return static_cast<int16_t>(bytes_[at] | bytes_[at + 1] << 8);
}

bool FntStrokeReader::next(FntStrokeStep* step) {
  if (damaged_ || at_ == size_) return false;
  const size_t width = static_cast<size_t>(coordinate_bytes_);
  const int pen_up = coordinate_bytes_ == 1 ? kPenUpByte : kPenUpWord;
  step->pen_up = false;
  // at_ never passes size_, so the subtraction cannot wrap. One-byte data 80 80 05 FB gives a
  // single pen-up step of (5, -5); a dy equal to the marker is an ordinary value, as only the
  // front is tested.
  while (size_ - at_ >= width && value_at(at_) == pen_up) {
    step->pen_up = true;
    at_ += width;
  }
  if (size_ - at_ < 2 * width) {
    damaged_ = true;
    return false;
  }
  step->dx = value_at(at_);
  step->dy = value_at(at_ + width);
  at_ += 2 * width;
  return true;
}

long fnt_count_stroke_steps(const uint8_t* bytes, size_t size, int coordinate_bytes) {
  FntStrokeReader reader(bytes, size, coordinate_bytes);
  FntStrokeStep step;
  long steps = 0;
  while (reader.next(&step)) ++steps;
  return reader.damaged() ? -1 : steps;
}
