/*
 * Turns a bound file back into an outline of its fonts, pictures, sections and pages, plus the
 * program it was bound onto. No field is read for where that program ends: the end starts at the
 * header's offset and is lowered by each object and table met on the way, so the reader can be cut
 * out only after the whole walk. Counts are checked before they index an array, while an object
 * outside the file is noted and reported after the walk.
 */
#include "recovery.h"

#include <algorithm>
#include <cstdio>

#include "bound_file.h"
#include "stamp_patch.h"

namespace {

// Gathers two results across the walk: the lowest start of issue data seen so far, and the first
// object that does not fit the file. It keeps a reference to the file's bytes, which must outlive
// it.
class Recovery {
 public:
  Recovery(const std::vector<uint8_t>& file, uint32_t header_offset)
      : file_(file), image_end_(header_offset) {}

  // The object stored at offset with size bytes, named `path`. The reader's
  // image ends at the first 0xFF of the issue data: before the first object,
  // or before the ItemTables when there is none.
  ObjectFile object(uint32_t offset, uint32_t size, const std::string& path) {
    lower_image_end(offset);
    ObjectFile file{path, {}};
    // An object that does not fit comes back with its path but no bytes. Only the first such path
    // is kept, for the one error recover_issue gives at the end.
    if (inside_file(offset, size, file_.size()))
      file.bytes.assign(file_.begin() + offset, file_.begin() + offset + size);
    else if (outside_.empty())
      outside_ = path;
    return file;
  }

  void lower_image_end(uint32_t offset) {
    // The byte before the data is the 0xFF, so it is left out of the image too: data at 5001 puts
    // the end at 5000, and a later offset of 7000 changes nothing. Offset 0 means there is no
    // data.
    if (offset > 0) image_end_ = std::min<uint64_t>(image_end_, offset - 1);
  }

  ItemOutline item(const ItemRecord& r, const std::string& stem) {
    ItemOutline outline;
    // Only the low two bits go into the outline, so a stored 6 becomes 2; the file suffix below is
    // chosen from the whole value.
    outline.kind = r.kind & 3;
    outline.x = r.x, outline.y = r.y, outline.width = r.width, outline.height = r.height;
    // An item with both fields zero has no object. If just one is set it still counts as an
    // object, so a bad offset is not passed over.
    if (r.offset != 0 || r.size != 0)
      outline.object =
          object(r.offset, r.size, stem + (kind_is_picture(r.kind) ? ".gif" : ".qtext"));
    return outline;
  }

  uint64_t image_end() const { return image_end_; }
  // The first object that lies (partly) outside the file, "" when none does.
  const std::string& outside() const { return outside_; }

 private:
  const std::vector<uint8_t>& file_;
  uint64_t image_end_;
  std::string outside_;
};

Background background(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
  Background b;
  b.x1 = x1, b.y1 = y1, b.x2 = x2, b.y2 = y2, b.colour = colour;
  return b;
}

std::string two_digits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

}  // namespace

// On failure *reader is left as it was, but *outline may already be partly filled, so callers must
// not use it.
bool recover_issue(const std::vector<uint8_t>& file, IssueOutline* outline,
                   std::vector<uint8_t>* reader, std::string* error) {
  BoundIssue issue;
  if (!read_bound_issue(file, &issue, error)) return false;
  const IssueHeader& h = issue.header;
  // Returns true when the value is bad, with the error already set. The limit itself is allowed.
  auto out_of_range = [&](int value, int limit, const char* what) {
    if (value >= 0 && value <= limit) return false;
    *error = std::string(what) + " is " + std::to_string(value) + ", beyond what a reader holds";
    return true;
  };
  if (out_of_range(h.section_count, kMaxSections, "section_count") ||
      out_of_range(h.font_count, kMaxFonts, "font_count") ||
      out_of_range(h.startup_picture_count, kMaxPictures, "startup_picture_count") ||
      out_of_range(h.farewell_picture_count, kMaxPictures, "farewell_picture_count"))
    return false;

  *outline = IssueOutline{};
  Recovery recovery(file, issue.stamp.block.header_offset);
  outline->stamp = StampBytes{};
  std::copy(std::begin(issue.stamp.block.stamp), std::end(issue.stamp.block.stamp),
            outline->stamp->begin());
  for (int n = 0; n < h.font_count; ++n) {
    FontSlotOutline slot;
    slot.options = stored_text(h.font_options[n], kFontOptionsLength);
    // An empty slot is still added, with its options, so that later fonts keep their slot numbers.
    if (h.font_size[n] != 0)
      slot.file = recovery.object(h.font_offset[n], h.font_size[n],
                                  "fonts/slot-" + two_digits(n) + ".fon");
    outline->fonts.push_back(slot);
  }
  for (int n = 0; n < h.startup_picture_count; ++n)
    outline->startup_pictures.push_back(recovery.object(
        h.startup_picture_offset[n], h.startup_picture_size[n],
        "pictures/startup-" + two_digits(n) + ".gif"));
  for (int n = 0; n < h.farewell_picture_count; ++n)
    outline->farewell_pictures.push_back(recovery.object(
        h.farewell_picture_offset[n], h.farewell_picture_size[n],
        "pictures/farewell-" + two_digits(n) + ".gif"));
  // The tables count as issue data as well; without them an issue that has no objects would leave
  // the image end too high.
  recovery.lower_image_end(h.page_table_offset);
  for (int s = 0; s < h.section_count; ++s) {
    const SectionRecord& r = issue.section_table.sections[s];
    if (out_of_range(r.item_count, kMaxItems, "a section's item_count") ||
        out_of_range(r.page_count, kMaxPages, "a section's page_count"))
      return false;
    SectionOutline section;
    section.label = stored_text(r.label, kLabelLength);
    section.background = background(r.x1, r.y1, r.x2, r.y2, r.colour);
    const std::string folder = "section-" + std::to_string(s) + "/";
    for (int i = 0; i < r.item_count; ++i)
      section.items.push_back(recovery.item(r.items[i], folder + "item-" + two_digits(i)));
    for (int p = 0; p < r.page_count; ++p) {
      const PageRecord& page = issue.page_table.pages[s][p];
      if (out_of_range(page.item_count, kMaxItems, "a page's item_count")) return false;
      // The loop below indexes by item_count, so a table that was not read in full has to stop
      // here. Page index 2 is named C in the message.
      if (issue.page_items[s][p].size() != static_cast<size_t>(page.item_count)) {
        *error = "the ItemTable of section " + std::to_string(s) + " page " +
                 static_cast<char>('A' + p) + " lies outside the file";
        return false;
      }
      recovery.lower_image_end(page.items_offset);
      PageOutline page_outline;
      page_outline.background = background(page.x1, page.y1, page.x2, page.y2, page.colour);
      const std::string page_folder = folder + "page-" + static_cast<char>('A' + p) + "/";
      for (int i = 0; i < page.item_count; ++i)
        page_outline.items.push_back(
            recovery.item(issue.page_items[s][p][i], page_folder + "item-" + two_digits(i)));
      section.pages.push_back(page_outline);
    }
    outline->sections.push_back(section);
  }
  if (!recovery.outside().empty()) {
    *error = "the object for " + recovery.outside() + " lies outside the file";
    return false;
  }
  // The stamp block belongs to the reader's image and is cleared in the copy below, so the cut
  // must not fall before the block's end.
  if (recovery.image_end() < issue.stamp_at + sizeof(StampedBlock)) {
    *error = "the issue data begins before the end of the stamp block";
    return false;
  }
  reader->assign(file.begin(), file.begin() + static_cast<ptrdiff_t>(recovery.image_end()));
  clear_stamp(reader, issue.stamp_at);
  return true;
}

