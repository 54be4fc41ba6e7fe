// Font option strings and the choice of a font from the list.
//
// An option string is a run of options, letters in either case. Blanks
// (spaces and tabs) between options and after an option's letter are
// ignored; inside a quoted name they count:
//   t'name'  typeface; compared ignoring case. A name without its closing
//            quote runs to the end of the string.
//   hN       pixel height
//   wN       width: the pixel width of a fixed font, the average width of a
//            proportional one
//   nN       the N-th font of the list, counted from 1
//   b        take the best fit when no font matches exactly
//   f, p     fixed or proportional fonts only
//   r, v     raster or vector fonts only
// Numbers above 32767 count as 32767. A letter without its number, and any
// other character, is skipped. When an option is given twice the last one
// counts.
//
// The choice:
// - f, p, r, v and n are filters: a font they exclude is never chosen.
// - The faces "Helv" and "MS Sans Serif" are the same face, and so are
//   "Tms Rmn" and "MS Serif": option strings written for the old screen fonts
//   find the newer fonts that replaced them.
// - Without b, the first font in list order that passes the filters and
//   matches the face, height and width given is chosen; when none does,
//   nothing is.
// - A vector font is drawn at any height and width from one pixel up (see
//   VectorScale), so it matches every such height and width asked for; 0 is
//   one pixel away from what it can be drawn at.
// - With b, a font that matches exactly still wins. Otherwise, among the
//   fonts that pass the filters: first those with the face asked for, then
//   the closest height, then the closest width; ties go to the font earlier
//   in the list. Options not given do not count.
#pragma once

#include "platform/fon_file.h"

struct FontRequest {
  bool has_face = false;
  char face[kFntFaceCapacity] = {};
  bool face_too_long = false;  // longer than any face a font can have
  int height = -1;             // -1: not asked
  int width = -1;
  int position = -1;           // nN: from 1; -1 not asked
  bool best_fit = false;
  bool fixed_only = false, proportional_only = false;
  bool raster_only = false, vector_only = false;
};

FontRequest parse_font_options(const char* options);

// Index in fonts[0..count-1] of the font chosen for the request, or -1.
int choose_font(const FontRequest& request, const FntFont* fonts, int count);

// Whether two face names name the same face (case and the aliases above).
bool same_face(const char* a, const char* b);

// The size a vector font is drawn at, from the request it was chosen by.
// This is the one place that decides it:
// - hN scales the y coordinates by N / the design height (dfPixHeight);
//   without hN the font keeps its design height.
// - wN scales the x coordinates and every advance width by N / the design
//   width (the pixel width of a fixed font, the average width of a
//   proportional one). Without wN, or when the design width is 0, x scales
//   as y does: the width follows the height in proportion.
// Every coordinate, advance and metric is scaled on its own from its design
// value and rounded to the nearest pixel, halves away from zero, so errors
// never add up along a glyph or a line; results stay within 16-bit words.
struct VectorScale {
  int y_numerator = 1, y_denominator = 1;
  int x_numerator = 1, x_denominator = 1;

  int x(int design) const;
  int y(int design) const;
};

VectorScale vector_scale(const FontRequest& request, const FntFont& font);
