/*
 * Holds the two colour tables and the exact-match lookups into them. Nothing is approximated: for
 * a colour that is off by 1 in a channel, page_index_of falls back to 15 and page_index_showing
 * returns nothing.
 */
#include "convert/screen_colours.h"

namespace convert {

const std::array<Rgb, kBaseEntries> kBasePalette = {{
    {0, 0, 0},       {0, 0, 168},     {0, 168, 0},    {168, 168, 0},   //
    {168, 0, 0},     {168, 0, 168},   {168, 84, 0},   {168, 168, 168}, //
    {84, 84, 84},    {84, 84, 252},   {84, 252, 84},  {84, 252, 252},  //
    {252, 84, 84},   {252, 84, 252},  {252, 252, 84}, {252, 252, 252}, //
    {0, 0, 0},       {168, 0, 0},     {0, 168, 0},    {168, 168, 0},   //
    {0, 0, 168},     {168, 0, 168},   {0, 168, 168},  {168, 168, 168}, //
    {84, 84, 84},    {252, 84, 84},   {84, 252, 84},  {252, 252, 84},  //
    {84, 84, 252},   {252, 84, 252},  {84, 252, 252}, {252, 252, 252},
}};

// The default EGA registers of the 16-colour mode, 6-bit values 0, 21, 42
// and 63 shown as 0, 85, 170 and 255.
const std::array<Rgb, kPageColours> kPageShown = {{
    {0, 0, 0},      {0, 0, 170},    {0, 170, 0},    {0, 170, 170},   //
    {170, 0, 0},    {170, 0, 170},  {170, 85, 0},   {170, 170, 170}, //
    {85, 85, 85},   {85, 85, 255},  {85, 255, 85},  {85, 255, 255},  //
    {255, 85, 85},  {255, 85, 255}, {255, 255, 85}, {255, 255, 255},
}};

Rgb shown_through_register(Rgb colour) {
  return {shown_through_register(colour[0]), shown_through_register(colour[1]),
          shown_through_register(colour[2])};
}

// The first match wins, so repeats among entries 16 to 31 give their lower twin: (168, 0, 0) is
// also entry 17 but yields 4. (0, 168, 168) stands only at entry 22 and so yields 15.
int page_index_of(Rgb colour) {
  for (int k = 0; k < kBaseEntries; ++k)
    if (kBasePalette[k] == colour) return k < kPageColours ? k : 15;
  return 15;
}

// Searches kPageShown, not kBasePalette: (0, 170, 170) gives 3, while (168, 168, 0) gives nothing.
std::optional<int> page_index_showing(Rgb shown) {
  for (int k = 0; k < kPageColours; ++k)
    if (kPageShown[k] == shown) return k;
  return std::nullopt;
}

}  // namespace convert
