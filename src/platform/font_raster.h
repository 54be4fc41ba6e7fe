// The current font's glyphs, held as rows of bits so that drawing a text is
// a walk over its set pixels and measuring it is one table look-up a byte.
//
// Loading turns the FNT column strips into rows: glyph rows are ceil(w / 8)
// bytes, bit 7 the leftmost pixel, with every bit past the glyph's width
// cleared (some real fonts carry ink there that must not show). A 256-entry
// table maps every byte to its glyph, codes outside first..last to the
// default char's, so the text loops never test ranges.
//
// There is one current font. Its rows live in a fixed buffer of
// kFntMaxGlyphBytes that each load reuses; nothing is allocated.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/fon_file.h"
#include "platform/text_layer.h"

// Makes the font in `fnt` (a resource that fnt_read_header accepted into
// `header`, same bytes) the current one. The previous font's rows are
// replaced; the resource bytes are not needed afterwards.
void raster_font_load(const uint8_t* fnt, const FntFont& header);

// No current font: nothing is drawn and every width is 0.
void raster_font_clear();

// The current font's header, or nullptr without a current font.
const FntFont* raster_font_header();

// Draws the text's set pixels in graphics.colour through plot_clipped, the
// cell of its first character with its top-left corner at the current
// position, and moves the position right by the text's width.
void raster_font_draw(const char* text);

// The current font's glyph for a byte: its advance and set pixels.
GlyphExtent raster_glyph_extent(uint8_t code);

// Sum of the advance widths of the text's bytes.
int raster_font_width(const char* text);

// The advance width of every byte value into widths[256] (0 without a font).
void raster_font_byte_widths(uint32_t* widths);
