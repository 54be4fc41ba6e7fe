// The text on screen, kept beside video memory for the hosts: every run of
// text that out_text drew, with its box, font height, colours and codes, in
// the order drawn. The reader knows nothing of it; hosts only read it
// (`text_layer`, machine.h) to offer the screen's text to screen readers,
// copying and finding.
//
// What is drawn changes it as the screen changes:
//   - out_text adds the characters whose cells lie inside the viewport's
//     clip rectangle; a text that goes on where the last run ended, in the
//     same font height, colour and viewport, continues that run, so a line
//     drawn word by word and space by space is one run;
//   - a run whose glyphs' pixels another text's cells take in is dropped
//     (the same text drawn again in its place replaces it);
//   - fills, pictures and straight lines drop a run once they have covered
//     the box of its glyphs' pixels (a run of blanks: of its cells), one
//     alone or several that each reach across it, from side to side or
//     from top to bottom; what covers part of it leaves it;
//   - a mode switch clears it.
// Slanted lines and single pixels leave it as it is. Nothing is allocated: when the
// layer is full, further text is not recorded.
#pragma once

#include <cstdint>

#include "platform/machine.h"

// A glyph's advance and the box of the pixels it sets, relative to its
// cell's top-left corner; right < left for a glyph that sets none.
struct GlyphExtent {
  int advance = 0;
  int left = 0, top = 0, right = -1, bottom = -1;
};
using GlyphExtentOf = GlyphExtent (*)(uint8_t code);

// out_text's part, before it draws: `text` at the current position in the
// current viewport, in a font of the given cell height and character set.
void text_layer_note(const char* text, int font_height, uint8_t charset, GlyphExtentOf extent_of);

// out_text's part after it has drawn: a text that goes on from here with
// nothing drawn in between continues the last run.
void text_layer_drawn();

// A fill, picture rows or a straight line over the screen rectangle x1..x2, y1..y2 (screen
// pixels, within the clip rectangle, both corners included).
void text_layer_cover(int x1, int y1, int x2, int y2);

// A mode switch: no text is left.
void text_layer_clear();

// Whether out_text records at all (QUIRE_TEXT_LAYER=0 turns it off, to
// measure what it costs): off, the layer stays empty.
void text_layer_enable(bool on);
