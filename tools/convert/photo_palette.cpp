/*
 * Chooses a photo's own colours in three stages: a histogram of the pixels the base palette cannot
 * show exactly, a median cut that gives the starting centres, and four rounds of k-means that move
 * them. Cells carry sums and pixel counts throughout, so merging them gives means weighted by
 * pixels. Centres stay in floating point but are compared as the colours a 6-bit register would
 * show, which is also the form of the result.
 */
#include "convert/photo_palette.h"

#include <algorithm>
#include <array>
#include <climits>
#include <set>
#include <unordered_map>

#include "convert/dither.h"
#include "convert/screen_colours.h"

namespace convert {

std::vector<Rgb> photo_base_colours() {
  std::vector<Rgb> out;
  for (const Rgb& c : kBasePalette) {
    // Different palette entries can show alike, so duplicates are judged after the conversion; the
    // first one's place in the order is kept.
    Rgb shown = shown_through_register(c);
    if (std::find(out.begin(), out.end(), shown) == out.end()) out.push_back(shown);
  }
  return out;
}

namespace {

struct Cell {
  std::array<double, 3> sum{};  // of 8-bit values
  long count = 0;
  // Needs a count above 0, since it divides by it. Histogram cells hold at least one pixel, and
  // merged cells are tested before the call.
  std::array<double, 3> mean() const { return {sum[0] / count, sum[1] / count, sum[2] / count}; }
};

uint8_t to_six_bits(double value) {
  // Rounds to the nearest step: 128 gives 31.62, plus 0.5 is 32.12, so 32.
  return static_cast<uint8_t>(std::clamp(static_cast<int>(value * 63.0 / 255.0 + 0.5), 0, 63));
}

Rgb shown_six_bit(const std::array<double, 3>& c) {
  return {value_for_register(to_six_bits(c[0])), value_for_register(to_six_bits(c[1])),
          value_for_register(to_six_bits(c[2]))};
}

int distance(const std::array<double, 3>& a, const Rgb& b) {
  return colour_distance(static_cast<int>(a[0]), static_cast<int>(a[1]), static_cast<int>(a[2]), b[0],
                         b[1], b[2]);
}

// Median cut: splits the box with the most spread-out weight along its
// widest channel until there are enough boxes.
std::vector<std::array<double, 3>> median_cut(std::vector<Cell> cells, int boxes_wanted) {
  struct Box {
    size_t begin, end;
  };
  // Scores a box by the square of its widest range times its pixel count: a range of 40 over 100
  // pixels scores 160000 and beats a range of 10 over 1000 pixels at 100000. A box of one cell
  // scores -1, as it cannot be split.
  auto spread = [&](const Box& b, int* channel) {
    std::array<double, 3> lo{255, 255, 255}, hi{0, 0, 0};
    long weight = 0;
    for (size_t i = b.begin; i < b.end; ++i) {
      auto m = cells[i].mean();
      for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], m[k]), hi[k] = std::max(hi[k], m[k]);
      weight += cells[i].count;
    }
    int widest = 0;
    for (int k = 1; k < 3; ++k)
      if (hi[k] - lo[k] > hi[widest] - lo[widest]) widest = k;
    *channel = widest;
    double range = hi[widest] - lo[widest];
    return b.end - b.begin < 2 ? -1.0 : range * range * static_cast<double>(weight);
  };
  std::vector<Box> boxes{{0, cells.size()}};
  while (static_cast<int>(boxes.size()) < boxes_wanted) {
    double best = 0;
    size_t best_box = 0;
    int best_channel = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      int channel;
      double s = spread(boxes[i], &channel);
      if (s > best) best = s, best_box = i, best_channel = channel;
    }
    // No box can usefully be split further, so fewer boxes than wanted may come back.
    if (best <= 0) break;
    Box b = boxes[best_box];
    auto first = cells.begin() + static_cast<long>(b.begin), last = cells.begin() + static_cast<long>(b.end);
    // A box is a run of indexes into cells. Sorting inside this run leaves the other boxes'
    // contents alone.
    std::sort(first, last, [&](const Cell& x, const Cell& y) {
      return x.mean()[best_channel] < y.mean()[best_channel];
    });
    long total = 0, half = 0;
    for (auto it = first; it != last; ++it) total += it->count;
    // Finds the cell where the running count reaches half the pixels and puts it in the left part.
    // The clamp keeps both parts non-empty: counts 1, 1, 1, 5 stop at the last cell, and the split
    // is pulled back to leave the 5 alone on the right.
    size_t split = b.begin;
    while (split < b.end - 1 && (half += cells[split].count) * 2 < total) ++split;
    split = std::clamp(split + 1, b.begin + 1, b.end - 1);
    boxes[best_box] = {b.begin, split};
    boxes.push_back({split, b.end});
  }
  std::vector<std::array<double, 3>> centres;
  for (const Box& b : boxes) {
    Cell all;
    for (size_t i = b.begin; i < b.end; ++i) {
      for (int k = 0; k < 3; ++k) all.sum[k] += cells[i].sum[k];
      all.count += cells[i].count;
    }
    if (all.count) centres.push_back(all.mean());
  }
  return centres;
}

}  // namespace

std::vector<Rgb> choose_photo_colours(const RgbImage& image, int max_own) {
  const std::vector<Rgb> fixed = photo_base_colours();
  std::set<Rgb> fixed_set(fixed.begin(), fixed.end());

  // A histogram over 6-bit cells; cells that show as a base colour need no
  // colour of their own.
  std::unordered_map<uint32_t, Cell> histogram;
  for (size_t i = 0; i < image.pixels.size(); i += 3) {
    const uint8_t* p = &image.pixels[i];
    Rgb shown = {value_for_register(p[0] >> 2), value_for_register(p[1] >> 2),
                 value_for_register(p[2] >> 2)};
    if (fixed_set.count(shown)) continue;
    // Packs three 6-bit values into an 18-bit key: (255, 0, 4) gives 63, 0 and 1, so 258049. The
    // sums take the full 8-bit values, so a cell's mean is finer than its key.
    Cell& cell = histogram[static_cast<uint32_t>(p[0] >> 2 << 12 | p[1] >> 2 << 6 | p[2] >> 2)];
    for (int k = 0; k < 3; ++k) cell.sum[k] += p[k];
    ++cell.count;
  }
  std::vector<Cell> cells;
  cells.reserve(histogram.size());
  for (auto& [key, cell] : histogram) cells.push_back(cell);
  if (cells.empty() || max_own <= 0) return {};
  // The map's iteration order is unspecified; sorting by the sums gives the cut a starting order
  // taken from the pixels instead.
  std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.sum < b.sum; });

  std::vector<std::array<double, 3>> centres = median_cut(cells, max_own);

  // K-means over the cells; the base colours attract cells but never move.
  for (int round = 0; round < 4; ++round) {
    std::vector<Rgb> shown;
    for (auto& c : centres) shown.push_back(shown_six_bit(c));
    std::vector<Cell> sums(centres.size());
    for (const Cell& cell : cells) {
      auto m = cell.mean();
      int best = INT_MAX, best_index = -1;
      for (size_t i = 0; i < shown.size(); ++i) {
        int d = distance(m, shown[i]);
        if (d < best) best = d, best_index = static_cast<int>(i);
      }
      bool base_nearer = false;
      // A cell strictly nearer to a base colour is left out of the sums, so it does not pull an
      // own colour towards something already available. On a tie the cell stays with its centre.
      for (const Rgb& f : fixed)
        if (distance(m, f) < best) base_nearer = true;
      if (base_nearer || best_index < 0) continue;
      Cell& s = sums[static_cast<size_t>(best_index)];
      for (int k = 0; k < 3; ++k) s.sum[k] += cell.sum[k];
      s.count += cell.count;
    }
    // A centre that attracted no cells keeps its place, which also avoids a mean over a zero
    // count.
    for (size_t i = 0; i < centres.size(); ++i)
      if (sums[i].count) centres[i] = sums[i].mean();
  }

  std::vector<Rgb> own;
  for (auto& c : centres) {
    Rgb shown = shown_six_bit(c);
    // Distinct centres can round to the same registers, or to a base colour, so the result may
    // hold fewer than max_own colours.
    if (fixed_set.count(shown) || std::find(own.begin(), own.end(), shown) != own.end()) continue;
    own.push_back(shown);
  }
  return own;
}

}  // namespace convert
