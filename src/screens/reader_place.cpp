/*
 * Copies the current section, page, viewer state and the issue's outline into one ReaderPlace and
 * hands it to the platform, so receivers need not read the screens' own tables.
 */
#include "screens/reader_place.h"

#include <algorithm>
#include <cstring>

#include "container/issue_data.h"
#include "container/stamp_block.h"
#include "platform/place.h"
#include "screens/screen_state.h"

void publish_reader_place(PlaceViewer viewer) {
  ReaderPlace place;
  place.issue_stamp = read_stamp_crc();
  place.section = current_section;
  place.page = screens.current_page[current_section];
  place.viewer = viewer;
  place.item_button = screens.viewer_item_button;
  place.text_page = screens.text_page;
  place.text_page_count = screens.text_page_count;
  // Clamped because the count comes from the issue and bounds the loop over fixed-size tables.
  place.section_count = std::clamp<int16_t>(issue_header.section_count, 0, kMaxSections);
  for (int s = 0; s < place.section_count; ++s) {
    const SectionRecord& section = section_table.sections[s];
    place.page_count[s] = std::clamp<int16_t>(section.page_count, 0, kMaxPages);
    static_assert(sizeof section.label == kPlaceLabelCapacity);
    std::memcpy(place.label[s], section.label, kPlaceLabelCapacity);
    // A label that fills its field gives up its last character to the NUL.
    place.label[s][kPlaceLabelCapacity - 1] = '\0';
  }
  publish_place(place);
}
