/*
 * Checks the stored counts from the outside in, so that no count bounds a loop before it has been
 * checked itself: the header's section_count comes before the walk over sections, and a section's
 * page_count before the walk over its pages. The first bad count ends the search, with its message
 * left in the caller's buffer.
 */
#include "container/capacity.h"

#include <algorithm>
#include <cstdio>

#include "container/issue_data.h"

namespace {

bool out_of_range(int value, int limit, const char* what, int section, int page, char* message,
                  size_t capacity) {
  // The limit itself passes, because these are counts and not indexes: 16 items exactly fill a
  // table of 16.
  if (value >= 0 && value <= limit) return false;
  char where[48] = "";
  // A section or page of -1 means that level does not apply. Section 3, page 2 gives " of section
  // 3 page C".
  if (page >= 0)
    std::snprintf(where, sizeof where, " of section %d page %c", section, 'A' + page);
  else if (section >= 0)
    std::snprintf(where, sizeof where, " of section %d", section);
  std::snprintf(message, capacity,
                "Init Error 8!  Issue data out of range: %s%s is %d, not 0 to %d\n", what, where,
                value, limit);
  return true;
}

}  // namespace

bool section_capacity_problem(int16_t n, char* message, size_t capacity) {
  if (n < 0 || n >= kMaxSections) return false;
  const SectionRecord& section = section_table.sections[n];
  if (out_of_range(section.item_count, kMaxItems, "item_count", n, -1, message, capacity) ||
      out_of_range(section.page_count, kMaxPages, "page_count", n, -1, message, capacity))
    return true;
  for (int p = 0; p < section.page_count; ++p)
    if (out_of_range(page_table.pages[n][p].item_count, kMaxItems, "item_count", n, p, message,
                     capacity))
      return true;
  return false;
}

bool issue_capacity_problem(char* message, size_t capacity) {
  const IssueHeader& h = issue_header;
  if (out_of_range(h.section_count, kMaxSections, "section_count", -1, -1, message, capacity) ||
      out_of_range(h.font_count, kMaxFonts, "font_count", -1, -1, message, capacity) ||
      out_of_range(h.startup_picture_count, kMaxPictures, "startup_picture_count", -1, -1, message,
                   capacity) ||
      out_of_range(h.farewell_picture_count, kMaxPictures, "farewell_picture_count", -1, -1,
                   message, capacity))
    return true;
  // Section 0 is checked even when section_count is 0, because start-up reads its items
  // regardless.
  const int sections = std::max<int>(h.section_count, 1);
  for (int s = 0; s < sections; ++s)
    if (section_capacity_problem(static_cast<int16_t>(s), message, capacity)) return true;
  return false;
}
