// The reader's font list as an issue's font files will make it, and the font
// the reader will choose for an option string. quire-bind uses the reader's
// own .FON reader and option rules for this, so that what it predicts is
// what the reader does; the warnings it gives are about texts and labels
// that would not show in the font their author meant.
#pragma once

#include <string>
#include <vector>

#include "issue_outline.h"
#include "platform/fon_file.h"

class FontCatalogue {
 public:
  // The fonts of every slot's file, registered as the reader registers
  // them: the highest slot first, each file's fonts put before those
  // registered earlier, so the list ends in slot order.
  explicit FontCatalogue(const std::vector<FontSlotOutline>& slots);

  // Why slot n's file gives the reader no fonts (and the reader stops at
  // start-up), or "" when it registers. Slots without a file give "".
  const std::string& registration_problem(size_t slot) const { return problems_.at(slot); }

  bool empty() const { return fonts_.empty(); }

  // What an author would not expect of an option string: "" when the reader
  // finds a font that matches it exactly (or, for a best fit, one of the
  // face and the height asked for).
  std::string options_problem(const std::string& options) const;

  // Whether the font the reader chooses for an option string has a glyph
  // for `code`; true when it chooses none (that is warned about apart).
  bool has_character(const std::string& options, uint8_t code) const;

 private:
  std::vector<FntFont> fonts_;  // in list order
  std::vector<std::string> problems_;
};
