// The current vector font: its glyphs' strokes, scaled once to the size the
// font was chosen at, so that drawing a text is a walk over line ends and
// measuring it is one table look-up a byte.
//
// Loading decodes each glyph's steps into the pen's positions relative to
// the top-left of the character cell, scaled from their design coordinates
// by the VectorScale (font_selection.h), with the scaled advance widths and
// metrics beside them. A 256-entry table maps every byte to its glyph, codes
// outside first..last to the default char's, as for raster fonts.
//
// There is one current vector font. Its points live in a fixed buffer of
// kFntMaxStrokeSteps that each load reuses; nothing is allocated.
#pragma once

#include <cstdint>

#include "platform/fon_file.h"
#include "platform/font_selection.h"
#include "platform/machine.h"
#include "platform/text_layer.h"

// Makes the vector font in `fnt` (a resource that fnt_read_header accepted
// into `header`, same bytes) the current one, at `scale`. The previous
// vector font is replaced; the resource bytes are not needed afterwards.
void vector_font_load(const uint8_t* fnt, const FntFont& header, const VectorScale& scale);

// No current vector font: nothing is drawn and every width is 0.
void vector_font_clear();

// The current vector font's header and scaled metrics, or nullptr.
const FntFont* vector_font_header();
const VectorMetrics* vector_font_metrics();

// Strokes the text's glyphs with one-pixel lines (line_clipped) in
// graphics.colour, the cell of its first character with its top-left corner
// at the current position, and moves the position right by the text's width.
void vector_font_draw(const char* text);

// The current font's glyph for a byte: its advance and the box of its
// lines.
GlyphExtent vector_glyph_extent(uint8_t code);

// Sum of the scaled advance widths of the text's bytes.
int vector_font_width(const char* text);
