/*
 * Parses an option string into a FontRequest, picks a font from a list by it, and derives the
 * scale for drawing a vector font. The parser walks the string with one cursor, which the read
 * helpers move only when they accept a value. Choosing applies the filters first and then compares
 * distances in face, height and width, where all zero is an exact match. The scale is computed
 * from the same request that chose the font. Nothing is kept between calls.
 */
#include "platform/font_selection.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kMaxNumber = 32767;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Folds A to Z only, without the locale; other bytes compare as they are.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_case(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (lower(*a) != lower(*b)) return false;
  // At least one string has ended here. Both must have, so "Helv" differs from "Helvetica".
  return *a == *b;
}

// The older names of faces that later fonts carry under a new name.
struct FaceAlias {
  const char* old_name;
  const char* name;
};
constexpr FaceAlias kFaceAliases[] = {
    {"Helv", "MS Sans Serif"},
    {"Tms Rmn", "MS Serif"},
};

// Returns either a constant or the argument itself, so the result may live no longer than `face`.
const char* canonical_face(const char* face) {
  for (const FaceAlias& alias : kFaceAliases)
    if (equal_ignoring_case(face, alias.old_name)) return alias.name;
  return face;
}

const char* skip_blanks(const char* p) {
  while (is_blank(*p)) ++p;
  return p;
}

// Reads the number after an option letter; false (p unmoved) without digits.
bool read_number(const char** p, int* value) {
  const char* s = skip_blanks(*p);
  if (*s < '0' || *s > '9') return false;
  int n = 0;
  // The limit is tested before multiplying, so n stays at or below 32766 * 10 + 9 and cannot
  // overflow. "40000" leaves the loop as 40000 and is cut to 32767 below.
  for (; *s >= '0' && *s <= '9'; ++s) n = n >= kMaxNumber ? kMaxNumber : n * 10 + (*s - '0');
  *value = n > kMaxNumber ? kMaxNumber : n;
  *p = s;
  return true;
}

// Reads 'name' after the t; false (p unmoved) without the opening quote.
bool read_face(const char** p, FontRequest* request) {
  const char* s = skip_blanks(*p);
  if (*s != '\'') return false;
  ++s;
  const char* end = std::strchr(s, '\'');
  const size_t length = end ? static_cast<size_t>(end - s) : std::strlen(s);
  request->has_face = true;
  // 31 bytes fit beside the NUL. A longer name is kept cut but flagged, so that it cannot match a
  // font face that was itself cut to 31 bytes.
  request->face_too_long = length >= kFntFaceCapacity;
  const size_t kept = request->face_too_long ? kFntFaceCapacity - 1 : length;
  std::memcpy(request->face, s, kept);
  request->face[kept] = '\0';
  *p = end ? end + 1 : s + length;
  return true;
}

bool is_fixed(const FntFont& font) { return font.pixel_width != 0; }

int font_width(const FntFont& font) { return is_fixed(font) ? font.pixel_width : font.average_width; }

bool passes_filters(const FontRequest& r, const FntFont& font, int index) {
  // n1 means index 0. n0 would need index -1 and so excludes every font.
  if (r.position >= 0 && index != r.position - 1) return false;
  // f and p together let no font through, and neither do r and v together.
  if (r.fixed_only && !is_fixed(font)) return false;
  if (r.proportional_only && is_fixed(font)) return false;
  if (r.raster_only && font.is_vector()) return false;
  if (r.vector_only && !font.is_vector()) return false;
  return true;
}

// How far a size asked for is from one the font can be drawn at.
int size_distance(const FntFont& font, int design, int asked) {
  if (font.is_vector()) return asked >= 1 ? 0 : 1 - asked;
  return std::abs(design - asked);
}

// value * numerator / denominator, rounded to the nearest, halves away
// from zero, and kept within a 16-bit word.
int scaled(int value, int numerator, int denominator) {
  // Doubling keeps the half in integers: 5 * 3 / 2 gives (30 + 2) / 4 = 8, and -5 gives (-30 - 2)
  // / 4 = -8. Division truncates towards zero, so the half must carry the value's sign. The
  // denominator must be positive.
  const int64_t twice = 2 * int64_t{value} * numerator;
  const int64_t sign = twice < 0 ? -1 : 1;
  const int64_t rounded = (twice + sign * denominator) / (2 * int64_t{denominator});
  return static_cast<int>(std::clamp<int64_t>(rounded, INT16_MIN, INT16_MAX));
}

bool face_matches(const FontRequest& r, const FntFont& font) {
  return !r.has_face || (!r.face_too_long && same_face(r.face, font.face));
}

// How far a font is from the request, compared field by field: face first,
// then height, then width. All zero for an exact match.
struct Distance {
  int face = 0, height = 0, width = 0;

  bool operator<(const Distance& o) const {
    if (face != o.face) return face < o.face;
    if (height != o.height) return height < o.height;
    return width < o.width;
  }
  bool exact() const { return face == 0 && height == 0 && width == 0; }
};

Distance distance(const FontRequest& r, const FntFont& font) {
  Distance d;
  d.face = face_matches(r, font) ? 0 : 1;
  // A negative size was not asked for and leaves its distance at 0, so it neither spoils an exact
  // match nor affects the ranking.
  if (r.height >= 0) d.height = size_distance(font, font.pixel_height, r.height);
  if (r.width >= 0) d.width = size_distance(font, font_width(font), r.width);
  return d;
}

}  // namespace

int VectorScale::x(int design) const { return scaled(design, x_numerator, x_denominator); }
int VectorScale::y(int design) const { return scaled(design, y_numerator, y_denominator); }

VectorScale vector_scale(const FontRequest& request, const FntFont& font) {
  VectorScale s;
  // No height and h0 both leave the scale at 1/1. The denominator is not 0 because fnt_read_header
  // refuses fonts of height 0.
  if (request.height >= 1) s.y_numerator = request.height, s.y_denominator = font.pixel_height;
  // Must follow the y scale and precede the width test: h20 on a font 10 high gives 20/10 on both
  // axes unless a usable width replaces x.
  s.x_numerator = s.y_numerator, s.x_denominator = s.y_denominator;
  if (request.width >= 1 && font_width(font) > 0)
    s.x_numerator = request.width, s.x_denominator = font_width(font);
  return s;
}

bool same_face(const char* a, const char* b) {
  return equal_ignoring_case(canonical_face(a), canonical_face(b));
}

FontRequest parse_font_options(const char* options) {
  FontRequest r;
  const char* p = options ? options : "";
  while (*p) {
    // The letter is consumed before the switch, so the loop advances even when a helper leaves p
    // unmoved.
    const char letter = lower(*p++);
    switch (letter) {
      case 't': read_face(&p, &r); break;
      case 'h': read_number(&p, &r.height); break;
      case 'w': read_number(&p, &r.width); break;
      case 'n': read_number(&p, &r.position); break;
      case 'b': r.best_fit = true; break;
      case 'f': r.fixed_only = true; break;
      case 'p': r.proportional_only = true; break;
      case 'r': r.raster_only = true; break;
      case 'v': r.vector_only = true; break;
      default: break;  // blanks and anything unknown
    }
  }
  return r;
}

int choose_font(const FontRequest& request, const FntFont* fonts, int count) {
  int best = -1;
  Distance best_distance;
  for (int i = 0; i < count; ++i) {
    if (!passes_filters(request, fonts[i], i)) continue;
    const Distance d = distance(request, fonts[i]);
    // Ends the search even if an earlier font is already held as best fit.
    if (d.exact()) return i;
    // The strict comparison keeps the earlier font on a tie. Without b, best stays -1.
    if (request.best_fit && (best < 0 || d < best_distance)) best = i, best_distance = d;
  }
  return best;
}
