// Where the reader would show an issue otherwise than its author means:
// background colours the 16-colour page screen does not have, and items
// that reach past their page's background or under the tab bars. Each check
// gives "" when all is well, else the warning's text.
#pragma once

#include <string>

#include "issue_outline.h"

// Colours above 16 leave the rectangle unfilled, as 16 does, which is
// seldom what a colour number beyond the 16 of the screen was meant to do.
std::string background_colour_problem(int colour);

// The screen rectangle an item draws into (and, for buttons, answers
// clicks in), corners included: a picture within its width - 1 and
// height - 1, a text box and a photo strip up to x + width and y + height.
struct ItemExtent {
  int left = 0, top = 0, right = 0, bottom = 0;
};
ItemExtent item_extent(const ItemOutline& item);

// `area` is the background of the page (or the section) the item is drawn
// on; a background that is filled must hold the item. Every item must stay
// in the content area, off the tab bars.
std::string item_placement_problem(const ItemOutline& item, const Background& area);
