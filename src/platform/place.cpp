#include "platform/place.h"

void publish_place(const ReaderPlace& place) {
  // Saved first, because the copy below overwrites it with the caller's.
  const uint64_t generation = reader_place.generation;
  reader_place = place;
  reader_place.shown = true;
  reader_place.generation = generation + 1;
}
