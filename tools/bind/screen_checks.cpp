/*
 * Works out where an item lands on the page screen and words a warning when that, or a background
 * colour, will not show as meant. The placement check builds on item_extent, and only the first
 * problem found is reported.
 */
#include "screen_checks.h"

#include <algorithm>

namespace {

// The content area; the section tabs lie below it, the page tabs right of it.
constexpr int kContentRight = 622, kContentBottom = 462;
// Background colours 0 to 15 fill; 16, and anything above, leaves unfilled.
constexpr int kLeavesUnfilled = 16;

std::string corners(int left, int top, int right, int bottom) {
  return "(" + std::to_string(left) + ", " + std::to_string(top) + ") - (" + std::to_string(right) + ", " +
         std::to_string(bottom) + ")";
}

}  // namespace

std::string background_colour_problem(int colour) {
  // 16 passes without a warning as the way to ask for no fill; 17 is the first colour reported.
  if (colour <= kLeavesUnfilled) return "";
  return "colour " + std::to_string(colour) + " is none of the page screen's 16 (0 to 15): the rectangle is left "
         "unfilled, as with 16";
}

ItemExtent item_extent(const ItemOutline& item) {
  const bool picture = item.kind == kItemImage;
  // At (10, 20) with size 100x50, a picture ends at (109, 69), any other item at (110, 70).
  const int reach_x = picture ? item.width - 1 : item.width, reach_y = picture ? item.height - 1 : item.height;
  return {item.x, item.y, item.x + reach_x, item.y + reach_y};
}

std::string item_placement_problem(const ItemOutline& item, const Background& area) {
  const ItemExtent e = item_extent(item);
  const std::string where = "the item " + corners(e.left, e.top, e.right, e.bottom);
  if (e.left < 0 || e.top < 0) return where + " starts off the screen";
  // Must come before the two single checks, which would otherwise hide it.
  if (e.right > kContentRight && e.bottom > kContentBottom) return where + " runs under both tab bars";
  if (e.right > kContentRight) return where + " runs under the page tabs (the content area ends at x 622)";
  if (e.bottom > kContentBottom) return where + " runs under the section tabs (the content area ends at y 462)";
  if (area.colour < kLeavesUnfilled) {
    // The background's corners may be given in either order. Its edges count as inside.
    const int left = std::min(area.x1, area.x2), right = std::max(area.x1, area.x2);
    const int top = std::min(area.y1, area.y2), bottom = std::max(area.y1, area.y2);
    if (e.left < left || e.top < top || e.right > right || e.bottom > bottom)
      return where + " runs past its background " + corners(left, top, right, bottom);
  }
  return "";
}
