// The font list and the font operations on top of the .FON reader, the
// option rules and the current font's rasters or strokes.
#include "platform/fonts.h"

#include <cstdio>
#include <cstring>

#include "platform/fon_file.h"
#include "platform/font_raster.h"
#include "platform/font_selection.h"
#include "platform/font_vector.h"
#include "platform/machine.h"
#include "platform/runtime.h"
#include "platform/text_layer.h"

// register_fonts hands the reader's negative results to its caller unchanged, so both sets of
// codes must keep the same values.
static_assert(kFonMalformed == kFontErrorFormat && kFonNoFonts == kFontErrorNoFonts);

namespace {

constexpr FontList& list = machine.fonts;

// Scratch for a whole file at registration and for one FONT resource when
// set_font rereads it: filled before every use, so outside the machine.
uint8_t scratch[kFontFileMaxBytes];

// Reads `length` bytes at `offset` of the file into scratch; the whole file
// when length is negative. Returns the byte count, or kFontErrorOpen.
long read_file(const char* name, long offset, long length) {
  std::FILE* f = open_file(name, "rb");
  if (!f) return kFontErrorOpen;
  // Failure is the starting answer: a failed seek or a short read leaves it standing, and only an
  // oversized file or a complete read replaces it.
  long result = kFontErrorOpen;
  if (length < 0) {
    if (std::fseek(f, 0, SEEK_END) == 0) {
      const long size = std::ftell(f);
      if (size > kFontFileMaxBytes) {
        result = kFontErrorFormat;
      } else if (size >= 0 && std::fseek(f, 0, SEEK_SET) == 0) {
        length = size;
      }
    }
  } else if (std::fseek(f, offset, SEEK_SET) != 0) {
    // A negative length skips the read below. An oversized file skips it too, since its length is
    // still the caller's negative one, and so keeps kFontErrorFormat.
    length = -1;
  }
  if (length >= 0 && std::fread(scratch, 1, static_cast<size_t>(length), f) ==
                         static_cast<size_t>(length))
    result = length;
  std::fclose(f);
  return result;
}

// Copies as much of text as fits with its NUL.
void copy_cut(char* out, size_t capacity, const char* text) {
  // The capacity must be at least 1, or the subtraction wraps round. An 81-byte field takes up to
  // 80 bytes and the NUL.
  const size_t n = strnlen(text, capacity - 1);
  std::memcpy(out, text, n);
  out[n] = '\0';
}

}  // namespace

int register_fonts(const char* file_name) {
  if (!file_name || std::strlen(file_name) >= kFontPathCapacity) return kFontErrorOpen;
  const long size = read_file(file_name, 0, -1);
  if (size < 0) return static_cast<int>(size);
  const int room = kFontListCapacity - list.count;
  // Sized for the full list, not for the room left, so a count above that room can be refused
  // before the list changes: with one place free, a file of two fonts adds none.
  FntFont found[kFontListCapacity];
  const int count = fon_find_fonts(scratch, static_cast<size_t>(size), found, kFontListCapacity);
  if (count < 0) return count;
  if (count > room) return kFontErrorListFull;

  const int file = list.file_count++;
  std::strcpy(list.files[file], file_name);
  // The ranges may overlap, hence memmove: with 3 fonts listed and 2 new ones, entries 0..2 move
  // to 2..4 and the new ones take 0..1. fonts and file_of shift alike because one index serves
  // both; file numbers do not shift, so current_file stays valid.
  std::memmove(&list.fonts[count], &list.fonts[0], sizeof(FntFont) * list.count);
  std::memmove(&list.file_of[count], &list.file_of[0], sizeof(int) * list.count);
  for (int i = 0; i < count; ++i) {
    list.fonts[i] = found[i];
    list.file_of[i] = file;
  }
  list.count += count;
  return count;
}

void unregister_fonts() {
  list.count = 0;
  list.file_count = 0;
  // get_font_info takes -1 as no current font. With the vector flag off as well, out_text and
  // text_width go to the cleared raster font.
  list.current_file = -1;
  list.current_is_vector = false;
  raster_font_clear();
  vector_font_clear();
}

// Each failure returns before a load, so the current font, its file number and its kind survive
// it; only scratch is overwritten.
int set_font(const char* options) {
  const FontRequest request = parse_font_options(options);
  const int chosen = choose_font(request, list.fonts, list.count);
  if (chosen < 0) return kFontNoMatch;
  const FntFont& registered = list.fonts[chosen];
  const int file = list.file_of[chosen];
  const long length = read_file(list.files[file], static_cast<long>(registered.resource_offset),
                                static_cast<long>(registered.resource_length));
  if (length < 0) return static_cast<int>(length);
  // The file is read again, so it is checked again: it may have changed.
  FntFont font = registered;
  // Filling a copy keeps the list entry as registered, whatever the file holds now.
  if (fnt_read_header(scratch, static_cast<size_t>(length), &font) != kFonOk)
    return kFontErrorFormat;
  if (font.is_vector())
    vector_font_load(scratch, font, vector_scale(request, font));
  else
    raster_font_load(scratch, font);
  list.current_file = file;
  // This flag alone decides which kind the functions below use; set_font does not itself clear the
  // other kind when it loads one.
  list.current_is_vector = font.is_vector();
  return chosen + 1;
}

void get_font_info(FontInfo* info) {
  *info = FontInfo{};
  // Has to precede the look-up in list.files, where -1 is no index. Past this point a font has
  // been loaded, which the dereferences of its header and metrics rely on.
  if (list.current_file < 0) return;
  const FntFont* font = list.current_is_vector ? vector_font_header() : raster_font_header();
  if (list.current_is_vector) {
    const VectorMetrics& m = *vector_font_metrics();
    info->type = 1;
    info->ascent = static_cast<int16_t>(m.ascent);
    info->pixel_width = static_cast<int16_t>(m.pixel_width);
    info->pixel_height = static_cast<int16_t>(m.pixel_height);
    info->average_width = static_cast<int16_t>(m.average_width);
  } else {
    info->type = 0;
    info->ascent = static_cast<int16_t>(font->ascent);
    info->pixel_width = static_cast<int16_t>(font->pixel_width);
    info->pixel_height = static_cast<int16_t>(font->pixel_height);
    info->average_width = static_cast<int16_t>(font->average_width);
  }
  copy_cut(info->file_name, sizeof info->file_name, list.files[list.current_file]);
  copy_cut(info->face_name, sizeof info->face_name, font->face);
}

// The text is noted before it is drawn, while the position is still at its first cell, since
// drawing moves it on. Without a font the note is skipped, but text_layer_drawn still runs.
void out_text(const char* text) {
  if (list.current_is_vector) {
    if (const FntFont* font = vector_font_header())
      text_layer_note(text, vector_font_metrics()->pixel_height, font->charset, vector_glyph_extent);
    vector_font_draw(text);
  } else {
    if (const FntFont* font = raster_font_header())
      text_layer_note(text, font->pixel_height, font->charset, raster_glyph_extent);
    raster_font_draw(text);
  }
  text_layer_drawn();
}

int text_width(const char* text) {
  return list.current_is_vector ? vector_font_width(text) : raster_font_width(text);
}

bool text_byte_widths(uint32_t* widths) {
  if (list.current_is_vector) return false;
  raster_font_byte_widths(widths);
  return true;
}
