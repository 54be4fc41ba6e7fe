// What quire-bind makes of an author's files before it stores them: PNG and
// JPEG pictures are converted for the screen they are shown on, marked-up
// texts become text objects, BDF fonts become .FON libraries. Files already
// in the stored form (GIF, .FON, raw text objects) are kept byte for byte,
// so an unbound issue builds back the same; a GIF kept as it is gets
// warnings where the reader would show it otherwise than it looks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "convert/dither.h"
#include "convert/markdown.h"
#include "convert/markup.h"
#include "issue_outline.h"

// Where a picture is shown.
enum class PictureUse {
  kPage,   // an Image item: scaled into its rectangle on the 16-colour page
  kPhoto,  // photo items, start-up and farewell pictures: full screen, 256 colours
};

struct PictureSettings {
  // Asked for in the manifest: converts a GIF as well.
  std::optional<convert::Dither> dither;
  // Photos: scale to the screen (true) or keep the picture's own size.
  bool scale = true;
  // The author means the picture to take its item's (or the screen's)
  // shape: no warning that it is shown wider or narrower than it is.
  bool stretch = false;
};

// The item's rectangle, for page pictures.
struct PictureArea {
  int x = 0, y = 0, width = 0, height = 0;
};

// Replaces object->bytes with what the reader is to be given: PNG and JPEG
// pictures are converted, GIFs kept unless a dither is asked for, and a
// file in no picture format at all is left as it is (unless it is named as
// a PNG or JPEG, or as a format quire-bind does not take). Warnings go to
// `warnings` (without a location: the caller adds it): a GIF kept as it is
// that the reader shows otherwise than it looks, a picture shown more than
// 10 % wider or narrower than it is, an item wider than the reader paints.
// False with a reason when the picture cannot be read.
bool prepare_picture(ObjectFile* object, PictureUse use, const PictureSettings& settings,
                     const PictureArea& area, std::vector<std::string>* warnings, std::string* error);

// Texts: a file ending in .txt (or any, with markup true) is marked-up
// UTF-8, one ending in .md Markdown; other files are raw text objects.
// Markdown's warnings go to `warnings` (naming the text's file and line).
bool is_markup_file(const std::string& path);
bool is_markdown_file(const std::string& path);
bool prepare_text(ObjectFile* object, const convert::MarkupOptions& options, std::string* error);
bool prepare_markdown(ObjectFile* object, const convert::MarkdownOptions& options, std::vector<std::string>* warnings,
                      std::string* error);

// Fonts: a BDF file (it starts with STARTFONT), a Hershey file (.jhf) or
// quire's stroke font text (QUIRE-STROKES) is compiled; a .FON is kept.
// `face` renames a compiled font.
bool is_bdf_font(const std::vector<uint8_t>& bytes);
bool prepare_font(ObjectFile* object, const std::string& face, std::string* error);
