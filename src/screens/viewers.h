// The two modal viewers that activation opens, and the text reader's page
// steps shared by its keys and its buttons.
#pragma once

#include "container/records.h"

// Full screen in 320x200 until a click or a key; then the normal screen is
// drawn again from scratch.
void run_photo_viewer(const ItemRecord& item);

// Paginates the text and reads it page by page until Esc or the leave
// button; the spill file is deleted on the way out.
void run_text_reader(const ItemRecord& item);

// Numbered as the reader's buttons above its whole-screen one.
enum TextPageStep {
  kFirstPage = 1,
  kPreviousPage = 2,
  kNextPage = 3,
  kLastPage = 4,
};
void step_text_page(TextPageStep step);
