#include "layout.h"

#include <cstring>

namespace {

constexpr uint8_t kObjectMark = 0xFF;
constexpr uint64_t kOffsetLimit = uint64_t{1} << 31;

class Writer {
 public:
  Writer(uint64_t base, std::vector<uint8_t>* out) : base_(base), out_(out) {}

  uint64_t position() const { return base_ + out_->size(); }

  void bytes(const void* data, size_t length) {
    const auto* p = static_cast<const uint8_t*>(data);
    out_->insert(out_->end(), p, p + length);
  }

  void mark() { out_->push_back(kObjectMark); }

  // 0xFF, then the object; its offset and size as stored.
  void object(const ObjectFile& file, uint32_t* offset, uint32_t* size) {
    mark();
    *offset = static_cast<uint32_t>(position());
    *size = static_cast<uint32_t>(file.bytes.size());
    bytes(file.bytes.data(), file.bytes.size());
  }

  void item_object(const ItemSpec& spec, ItemRecord* record) {
    record->offset = record->size = 0;
    if (spec.object) object(*spec.object, &record->offset, &record->size);
  }

 private:
  uint64_t base_;
  std::vector<uint8_t>* out_;
};

ItemRecord item_record(const ItemSpec& spec) {
  ItemRecord r{};
  r.x = spec.x, r.y = spec.y, r.width = spec.width, r.height = spec.height;
  r.kind = spec.kind & 3;
  return r;
}

void set_background(const Background& b, int16_t* x1, int16_t* y1, int16_t* x2, int16_t* y2,
                    int16_t* colour) {
  *x1 = b.x1, *y1 = b.y1, *x2 = b.x2, *y2 = b.y2, *colour = b.colour;
}

}  // namespace

bool lay_out_issue(const IssueSpec& spec, uint64_t image_size, IssueLayout* layout,
                   std::string* error) {
  *layout = IssueLayout{};
  IssueHeader& h = layout->header;
  Writer out(image_size, &layout->data);

  h.reserved = kHeaderReserved;
  h.section_count = static_cast<int16_t>(spec.sections.size());
  h.font_count = static_cast<int16_t>(spec.fonts.size());
  for (size_t n = 0; n < spec.fonts.size(); ++n) {
    const FontSlotSpec& slot = spec.fonts[n];
    std::strncpy(h.font_options[n], slot.options.c_str(), kFontOptionsLength - 1);
    if (slot.file) out.object(*slot.file, &h.font_offset[n], &h.font_size[n]);
  }
  h.startup_picture_count = static_cast<int16_t>(spec.startup_pictures.size());
  for (size_t n = 0; n < spec.startup_pictures.size(); ++n)
    out.object(spec.startup_pictures[n], &h.startup_picture_offset[n], &h.startup_picture_size[n]);
  h.farewell_picture_count = static_cast<int16_t>(spec.farewell_pictures.size());
  for (size_t n = 0; n < spec.farewell_pictures.size(); ++n)
    out.object(spec.farewell_pictures[n], &h.farewell_picture_offset[n],
               &h.farewell_picture_size[n]);

  // Objects of every section's items, then of its pages' items; the page
  // items' records are kept for the ItemTables written after them.
  std::vector<std::vector<std::vector<ItemRecord>>> page_items(spec.sections.size());
  for (size_t s = 0; s < spec.sections.size(); ++s) {
    const SectionSpec& section = spec.sections[s];
    SectionRecord& record = layout->section_table.sections[s];
    std::strncpy(record.label, section.label.c_str(), kLabelLength - 1);
    set_background(section.background, &record.x1, &record.y1, &record.x2, &record.y2,
                   &record.colour);
    record.item_count = static_cast<int16_t>(section.items.size());
    record.page_count = static_cast<int16_t>(section.pages.size());
    for (size_t i = 0; i < section.items.size(); ++i) {
      record.items[i] = item_record(section.items[i]);
      out.item_object(section.items[i], &record.items[i]);
    }
    page_items[s].resize(section.pages.size());
    for (size_t p = 0; p < section.pages.size(); ++p) {
      for (const ItemSpec& item : section.pages[p].items) {
        ItemRecord r = item_record(item);
        out.item_object(item, &r);
        page_items[s][p].push_back(r);
      }
    }
  }

  out.mark();
  for (size_t s = 0; s < spec.sections.size(); ++s) {
    for (size_t p = 0; p < spec.sections[s].pages.size(); ++p) {
      PageRecord& page = layout->page_table.pages[s][p];
      const PageSpec& page_spec = spec.sections[s].pages[p];
      set_background(page_spec.background, &page.x1, &page.y1, &page.x2, &page.y2, &page.colour);
      page.item_count = static_cast<int16_t>(page_items[s][p].size());
      page.items_offset = static_cast<uint32_t>(out.position());
      for (const ItemRecord& r : page_items[s][p]) out.bytes(&r, sizeof r);
    }
  }
  h.page_table_offset = static_cast<uint32_t>(out.position());
  out.bytes(&layout->page_table, sizeof layout->page_table);
  h.section_table_offset = static_cast<uint32_t>(out.position());
  out.bytes(&layout->section_table, sizeof layout->section_table);
  layout->header_offset = static_cast<uint32_t>(out.position());
  out.bytes(&h, sizeof h);

  if (out.position() >= kOffsetLimit) {
    *error = "the bound reader would be " + std::to_string(out.position()) +
             " bytes; offsets must stay below 2^31";
    return false;
  }
  return true;
}
