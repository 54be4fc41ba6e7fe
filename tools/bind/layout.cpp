/*
 * Turns an outline into one run of bytes that follows a reader's image, filling the header and
 * tables in memory while the objects go out. Writer knows the absolute position in the bound file,
 * so an offset is known as soon as an object is placed and goes straight into its record. Page
 * item records are held back until the objects are written, then the tables and the header are
 * copied out, each after the offsets it holds have been set. Offsets are cut to 32 bits on the
 * way; the size check at the end decides whether they are valid.
 */
#include "layout.h"

#include <cstring>

namespace {

constexpr uint8_t kObjectMark = 0xFF;
constexpr uint64_t kOffsetLimit = uint64_t{1} << 31;

class Writer {
 public:
  Writer(uint64_t base, std::vector<uint8_t>* out) : base_(base), out_(out) {}

  // Summed in 64 bits, so that the final size check sees the true length even where a stored
  // 32-bit offset has wrapped.
  uint64_t position() const { return base_ + out_->size(); }

  void bytes(const void* data, size_t length) {
    const auto* p = static_cast<const uint8_t*>(data);
    out_->insert(out_->end(), p, p + length);
  }

  void mark() { out_->push_back(kObjectMark); }

  struct Placed {
    uint32_t offset = 0, size = 0;
  };

  // 0xFF, then the object; its offset and size as stored. (Returned, since
  // the packed records' fields cannot be written through pointers.)
  Placed object(const ObjectFile& file) {
    // The mark goes first, so the offset points past it: with a 1000-byte image and no data yet,
    // 0xFF lands at 1000 and the object's offset is 1001.
    mark();
    const Placed placed{static_cast<uint32_t>(position()),
                        static_cast<uint32_t>(file.bytes.size())};
    bytes(file.bytes.data(), file.bytes.size());
    return placed;
  }

  void item_object(const ItemOutline& outline, ItemRecord* record) {
    const Placed placed = outline.object ? object(*outline.object) : Placed{};
    record->offset = placed.offset;
    record->size = placed.size;
  }

 private:
  uint64_t base_;
  std::vector<uint8_t>* out_;
};

ItemRecord item_record(const ItemOutline& outline) {
  ItemRecord r{};
  r.x = outline.x, r.y = outline.y, r.width = outline.width, r.height = outline.height;
  // Masked so that the stored kind is 0 to 3. Offset and size stay 0 until item_object fills them.
  r.kind = outline.kind & 3;
  return r;
}

template <typename Record>
void set_background(const Background& b, Record* r) {
  r->x1 = b.x1, r->y1 = b.y1, r->x2 = b.x2, r->y2 = b.y2, r->colour = b.colour;
}

}  // namespace

bool lay_out_issue(const IssueOutline& outline, uint64_t image_size, IssueLayout* layout,
                   std::string* error) {
  *layout = IssueLayout{};
  IssueHeader& h = layout->header;
  Writer out(image_size, &layout->data);

  h.reserved = kHeaderReserved;
  h.section_count = static_cast<int16_t>(outline.sections.size());
  h.font_count = static_cast<int16_t>(outline.fonts.size());
  for (size_t n = 0; n < outline.fonts.size(); ++n) {
    const FontSlotOutline& slot = outline.fonts[n];
    // The array's last byte keeps the 0 that IssueLayout{} gave it, so the string is terminated
    // even at full length.
    std::strncpy(h.font_options[n], slot.options.c_str(), kFontOptionsLength - 1);
    if (slot.file) {
      const auto placed = out.object(*slot.file);
      h.font_offset[n] = placed.offset, h.font_size[n] = placed.size;
    }
  }
  h.startup_picture_count = static_cast<int16_t>(outline.startup_pictures.size());
  for (size_t n = 0; n < outline.startup_pictures.size(); ++n) {
    const auto placed = out.object(outline.startup_pictures[n]);
    h.startup_picture_offset[n] = placed.offset, h.startup_picture_size[n] = placed.size;
  }
  h.farewell_picture_count = static_cast<int16_t>(outline.farewell_pictures.size());
  for (size_t n = 0; n < outline.farewell_pictures.size(); ++n) {
    const auto placed = out.object(outline.farewell_pictures[n]);
    h.farewell_picture_offset[n] = placed.offset, h.farewell_picture_size[n] = placed.size;
  }

  // Objects of every section's items, then of its pages' items; the page
  // items' records are kept for the ItemTables written after them.
  std::vector<std::vector<std::vector<ItemRecord>>> page_items(outline.sections.size());
  for (size_t s = 0; s < outline.sections.size(); ++s) {
    const SectionOutline& section = outline.sections[s];
    SectionRecord& record = layout->section_table.sections[s];
    std::strncpy(record.label, section.label.c_str(), kLabelLength - 1);
    set_background(section.background, &record);
    record.item_count = static_cast<int16_t>(section.items.size());
    record.page_count = static_cast<int16_t>(section.pages.size());
    for (size_t i = 0; i < section.items.size(); ++i) {
      record.items[i] = item_record(section.items[i]);
      out.item_object(section.items[i], &record.items[i]);
    }
    page_items[s].resize(section.pages.size());
    for (size_t p = 0; p < section.pages.size(); ++p) {
      for (const ItemOutline& item : section.pages[p].items) {
        ItemRecord r = item_record(item);
        out.item_object(item, &r);
        // Held back because objects are still being written, and a page's records must lie side by
        // side for items_offset and item_count to describe them.
        page_items[s][p].push_back(r);
      }
    }
  }

  out.mark();
  for (size_t s = 0; s < outline.sections.size(); ++s) {
    for (size_t p = 0; p < outline.sections[s].pages.size(); ++p) {
      PageRecord& page = layout->page_table.pages[s][p];
      const PageOutline& page_outline = outline.sections[s].pages[p];
      set_background(page_outline.background, &page);
      page.item_count = static_cast<int16_t>(page_items[s][p].size());
      // A page without items gets the position where the next page's records start; its item_count
      // of 0 says that none of them are its own.
      page.items_offset = static_cast<uint32_t>(out.position());
      for (const ItemRecord& r : page_items[s][p]) out.bytes(&r, sizeof r);
    }
  }
  h.page_table_offset = static_cast<uint32_t>(out.position());
  // The table is copied as it stands, so this must follow the loop that sets the last
  // items_offset.
  out.bytes(&layout->page_table, sizeof layout->page_table);
  h.section_table_offset = static_cast<uint32_t>(out.position());
  out.bytes(&layout->section_table, sizeof layout->section_table);
  layout->header_offset = static_cast<uint32_t>(out.position());
  out.bytes(&h, sizeof h);

  // By now the layout is filled in, but offsets in it may have been cut to 32 bits, so after false
  // it must not be used.
  if (out.position() >= kOffsetLimit) {
    *error = "the bound reader would be " + std::to_string(out.position()) +
             " bytes; offsets must stay below 2^31";
    return false;
  }
  return true;
}
