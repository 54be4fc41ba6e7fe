// Choosing the colours of a photo. A photo may use every base palette
// colour for free and at most 224 colours of its own, which the reader puts
// into 6-bit colour registers; so the choice is made among 6-bit colours,
// and each chosen colour is given as the 8-bit value that shows exactly
// what its register shows.
#pragma once

#include <vector>

#include "convert/image.h"

namespace convert {

// The distinct colours the base palette shows on the photo screen.
std::vector<Rgb> photo_base_colours();

// Up to max_own colours of the photo's own (median cut over a 6-bit
// histogram, refined by a few rounds of k-means with the base colours held
// fixed). None of them shows the same as a base colour, none twice.
std::vector<Rgb> choose_photo_colours(const RgbImage& image, int max_own);

}  // namespace convert
