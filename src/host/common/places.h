// Places in an issue as links, history and resume name them: the section
// digit, the page letter, and for an item on the page its letter (the one
// of Alt and its strip) with, for a text, the text reader's page from 1:
//
//   4      section 4, at the page it opens on
//   4B     section 4, page B
//   4B-c   item C of that page open: its photo, or its text at the first page
//   5A-a7  item A of section 5's page A, a text, at its seventh page
//
// Letters are taken in either case; place names are written as above.
#pragma once

#include <string>
#include <string_view>

#include "platform/machine.h"

struct Place {
  int section = 0;    // 0..6
  int page = -1;      // 0..25, or -1: wherever the section opens
  int item = -1;      // 0..15, or -1: no item open
  int text_page = 0;  // from 0; for a text item
  bool operator==(const Place&) const = default;
};

// False for anything but the forms above (sections 0..6, pages A to Z,
// items A to P, text pages from 1).
bool parse_place(std::string_view text, Place* place);
std::string format_place(const Place& place);

// Where the reader stands: a photo as its item, a text with its page.
Place place_of(const ReaderPlace& reader);

// Said when the reader gets there: "Section 4, GALLERY, page B" (the
// label without its "4=" when it starts so), "text page 3 of 12", "photo;
// any key returns".
std::string place_announcement(const ReaderPlace& reader);

// A section's label as UTF-8 (labels are drawn in ANSI fonts).
std::string section_label(const ReaderPlace& reader, int section);
