#include "pictures/palette.h"

#include <cstring>

#include "platform/video.h"

namespace {

// The base palette. 16..31 repeat the page colours in another order, and
// entry 3 is olive (168, 168, 0), not cyan: a picture's (0, 168, 168) only
// matches entry 22 and so is drawn as 15 in the page.
constexpr PaletteEntry kBasePalette[kFirstPictureSlot] = {
    {0, 0, 0},       {0, 0, 168},     {0, 168, 0},     {168, 168, 0},
    {168, 0, 0},     {168, 0, 168},   {168, 84, 0},    {168, 168, 168},
    {84, 84, 84},    {84, 84, 252},   {84, 252, 84},   {84, 252, 252},
    {252, 84, 84},   {252, 84, 252},  {252, 252, 84},  {252, 252, 252},
    {0, 0, 0},       {168, 0, 0},     {0, 168, 0},     {168, 168, 0},
    {0, 0, 168},     {168, 0, 168},   {0, 168, 168},   {168, 168, 168},
    {84, 84, 84},    {252, 84, 84},   {84, 252, 84},   {252, 252, 84},
    {84, 84, 252},   {252, 84, 252},  {84, 252, 252},  {252, 252, 252},
};

PaletteEntry& picture_entry(int k) { return palette_table.picture_entries[k - kFirstPictureSlot]; }

// The colour registers take 6 bits per component.
void build_register_table() {
  for (int i = 0; i < kPaletteSize; ++i) {
    const PaletteEntry e = palette_entry(i);
    register_table[3 * i] = static_cast<uint8_t>(e.red >> 2);
    register_table[3 * i + 1] = static_cast<uint8_t>(e.green >> 2);
    register_table[3 * i + 2] = static_cast<uint8_t>(e.blue >> 2);
  }
}

// Finding a colour among the entries searched so far without walking them
// all: an open-addressed table from colour to the first entry that has it.
class FirstEntryOf {
 public:
  static uint32_t key(uint8_t red, uint8_t green, uint8_t blue) {
    return 1u << 24 | uint32_t{red} << 16 | uint32_t{green} << 8 | blue;  // never 0
  }
  // The entry for `colour`, or -1; `slot` receives where it is or would go.
  int find(uint32_t colour, unsigned* slot) const {
    unsigned at = (colour * 2654435761u) >> 23;  // 9 bits
    while (keys_[at] != 0 && keys_[at] != colour) at = (at + 1) & (kSlots - 1);
    *slot = at;
    return keys_[at] == colour ? entries_[at] : -1;
  }
  void add(unsigned slot, uint32_t colour, int entry) {
    keys_[slot] = colour;
    entries_[slot] = static_cast<int16_t>(entry);
  }

 private:
  static constexpr unsigned kSlots = 512;  // twice the palette
  uint32_t keys_[kSlots] = {};
  int16_t entries_[kSlots] = {};
};

}  // namespace

PaletteEntry palette_entry(int k) { return k < kFirstPictureSlot ? kBasePalette[k] : picture_entry(k); }

void reset_palette() {
  palette_table = {};
  build_register_table();
  set_colour_registers(register_table);
}

// Each colour of the picture goes to the first entry below the next free
// slot that has exactly that colour; a colour found nowhere takes the next
// free slot while there is one, else entry 0. The next free slot is
// kFirstPictureSlot at the start of every mapping: the entries a picture
// took are free again for the next.
void map_picture_colours(const uint8_t* colour_table, ColourMap* map, RegisterUpdate update) {
  FirstEntryOf searched;
  unsigned slot;
  int next_free_slot = kFirstPictureSlot;
  for (int k = 0; k < next_free_slot; ++k) {
    const PaletteEntry e = palette_entry(k);
    const uint32_t colour = FirstEntryOf::key(e.red, e.green, e.blue);
    if (searched.find(colour, &slot) < 0) searched.add(slot, colour, k);
  }
  for (int j = 0; j < kPaletteSize; ++j) {
    const uint8_t* rgb = colour_table + 3 * j;
    const uint32_t colour = FirstEntryOf::key(rgb[0], rgb[1], rgb[2]);
    int k = searched.find(colour, &slot);
    if (k < 0) {
      if (next_free_slot < kPaletteSize) {
        k = next_free_slot++;
        picture_entry(k) = PaletteEntry{rgb[0], rgb[1], rgb[2]};
        searched.add(slot, colour, k);
      } else {
        k = 0;  // the palette is full
      }
    }
    map->index[j] = static_cast<uint16_t>(k);
  }
  build_register_table();
  if (update == kProgramRegisters) set_colour_registers(register_table);
}
