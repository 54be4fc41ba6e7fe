// The bottom bar of section tabs, the section's background and its own items.
#pragma once

#include <cstdint>

// Buttons registered by the section screen: its tabs, then overflowing texts.
extern int16_t section_button_count;

void draw_section_screen();
