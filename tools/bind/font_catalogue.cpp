/*
 * Builds the list of fonts an issue's files give, noting for each slot why its file gives none,
 * and then answers questions about option strings against that list. The constructor does all the
 * file parsing. The two queries run parse_font_options and choose_font over the finished list, so
 * their answers depend on the order in which the constructor filled it.
 */
#include "font_catalogue.h"

#include "platform/font_selection.h"
#include "platform/fonts.h"

namespace {

std::string font_name(const FntFont& font) {
  if (font.is_vector()) return "the vector font '" + std::string(font.face) + "'";
  return "'" + std::string(font.face) + "' " + std::to_string(font.pixel_height) + " pixels high";
}

}  // namespace

// One entry per slot, so registration_problem can be asked about each of them; an entry stays
// empty unless the loop finds a reason.
FontCatalogue::FontCatalogue(const std::vector<FontSlotOutline>& slots) : problems_(slots.size()) {
  // Counts down to 0 without letting the unsigned index wrap. With A's fonts in slot 0 and B's in
  // slot 1, B goes in first and A is then put before it, giving A, B.
  for (size_t n = slots.size(); n-- > 0;) {
    if (!slots[n].file || slots[n].file->bytes.empty()) continue;
    const std::vector<uint8_t>& bytes = slots[n].file->bytes;
    std::vector<FntFont> found(kFontListCapacity);
    // A file over the size limit is not parsed; it takes the format error as its count and so
    // shares the malformed file's message.
    const int count = bytes.size() > static_cast<size_t>(kFontFileMaxBytes)
                          ? kFontErrorFormat
                          : fon_find_fonts(bytes.data(), bytes.size(), found.data(), kFontListCapacity);
    const auto stops = [](int code) {
      return ": the reader stops at start-up with \"Unable to register fonts!  Returned " + std::to_string(code) +
             "\"";
    };
    if (count == kFonMalformed || count == kFontErrorFormat) {
      problems_[n] = "is not a font library the reader can read" + stops(kFontErrorFormat);
    } else if (count == kFonNoFonts) {
      // The error codes are tested first, because count is added to an unsigned size here and a
      // negative one would wrap. A file refused here adds none of its fonts, but lower slots are
      // still tried.
      problems_[n] = "holds no font the reader can use" + stops(kFontErrorNoFonts);
    } else if (count + fonts_.size() > static_cast<size_t>(kFontListCapacity)) {
      problems_[n] = "its fonts would take the reader's font list past " + std::to_string(kFontListCapacity) +
                     " fonts" + stops(kFontErrorListFull);
    } else {
      found.resize(static_cast<size_t>(count));
      fonts_.insert(fonts_.begin(), found.begin(), found.end());
    }
  }
}

std::string FontCatalogue::options_problem(const std::string& options) const {
  if (fonts_.empty()) return "";  // said once for the whole issue
  FontRequest request = parse_font_options(options.c_str());
  const int count = static_cast<int>(fonts_.size());
  // Tried first without best fit, so that a string with b draws no remark when some font matches
  // it outright.
  FontRequest exact = request;
  exact.best_fit = false;
  if (choose_font(exact, fonts_.data(), count) >= 0) return "";
  const std::string quoted = "'" + options + "'";
  if (!request.best_fit)
    return "no font of the issue matches " + quoted +
           " exactly, and without b the reader then keeps whatever font was current";
  const int chosen = choose_font(request, fonts_.data(), count);
  if (chosen < 0)
    return "no font of the issue passes the filters of " + quoted + "; the reader keeps whatever font was current";
  const FntFont& font = fonts_[static_cast<size_t>(chosen)];
  // The face is compared before the height, and one message is returned at most. A negative height
  // skips the height comparison.
  if (request.has_face && !same_face(request.face, font.face))
    return "no font has the face asked for by " + quoted + "; the reader takes " + font_name(font);
  if (request.height >= 0 && request.height != font.pixel_height)
    return "no font of the issue is " + std::to_string(request.height) + " pixels high (" + quoted +
           "); the reader takes " + font_name(font);
  return "";
}

bool FontCatalogue::has_character(const std::string& options, uint8_t code) const {
  const int chosen = choose_font(parse_font_options(options.c_str()), fonts_.data(), static_cast<int>(fonts_.size()));
  if (chosen < 0) return true;
  const FntFont& font = fonts_[static_cast<size_t>(chosen)];
  // Both ends count: a font from 32 to 126 has 126 but not 149.
  return font.first_char <= code && code <= font.last_char;
}
