// The colours the reader can put on its two screens, as the converters must
// know them.
//
// Every picture colour the reader meets is looked up in its built-in base
// palette of 32 entries (8-bit values such as 168, 84, 252). On the 16-colour
// page screen the colour registers are never programmed: a picture colour is
// drawn with the index of the first base entry that has exactly its value if
// that index is below 16, else with 15, and index i then shows as the
// standard EGA colour i. The two lists differ: base entry 3 holds
// (168, 168, 0), yet index 3 shows cyan (0, 170, 170); index 6 shows brown
// (170, 85, 0). So a page picture is written with base-entry values chosen for
// the colour each index shows, not for the value itself.
//
// On the 256-colour photo screen the registers are programmed from the
// palette: base entries keep registers 0..31, every other colour of a photo
// gets a register of its own from 32 on (224 at most). Registers hold 6-bit
// values (the 8-bit value shifted right by 2) and show as (v << 2) | (v >> 4).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "convert/image.h"

namespace convert {

constexpr int kBaseEntries = 32;
constexpr int kPageColours = 16;
constexpr int kPhotoOwnColours = 224;  // registers 32..255

// The reader's base palette, entries 0..31, as stored 8-bit values.
extern const std::array<Rgb, kBaseEntries> kBasePalette;

// What colour index i shows on the 16-colour screen (0..15).
extern const std::array<Rgb, kPageColours> kPageShown;

// How an 8-bit value written into a picture shows once it went through a
// 6-bit colour register.
constexpr uint8_t shown_through_register(uint8_t value) {
  uint8_t v = value >> 2;
  return static_cast<uint8_t>((v << 2) | (v >> 4));
}
Rgb shown_through_register(Rgb colour);

// The 8-bit value to write so that a register ends up holding the 6-bit
// value v (0..63) and shows exactly the colour of a 6-bit value.
constexpr uint8_t value_for_register(uint8_t v) {
  return static_cast<uint8_t>((v << 2) | (v >> 4));
}

// The index a page picture colour is drawn with: the first base entry of
// exactly that value if below 16, else 15.
int page_index_of(Rgb colour);

// What a picture colour shows as on the page screen.
inline Rgb page_shows(Rgb colour) { return kPageShown[page_index_of(colour)]; }

// The base entry below 16 whose index shows this colour, if there is one:
// the value a page picture writes for a wanted screen colour.
std::optional<int> page_index_showing(Rgb shown);

}  // namespace convert
