/*
 * Examines a bound file and reports on it as text or as JSON. inspect_bound_reader takes the file
 * apart, compares the checksum and lets Checker walk the records; what they find gathers in one
 * Inspection, which both report functions then only read. An empty problem list is what makes a
 * file sound, while notes do not count against it. Stored counts may be damaged, so they are
 * reported as they stand but clamped before they bound a loop.
 */
#include "bound_report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "font_catalogue.h"
#include "objects.h"
#include "portable_file.h"
#include "quoted_text.h"

namespace {

// Indexed by the low two bits of a kind byte, so it needs exactly four entries.
constexpr const char* kKindNames[] = {"none", "void", "image", "text"};
// The first value refused: 2147483647 passes, 2147483648 does not.
constexpr uint64_t kOffsetLimit = uint64_t{1} << 31;

// Pages are lettered from A, so page 2 of section 3 reads "section 3 page C".
std::string page_name(int section, int page) {
  return "section " + std::to_string(section) + " page " + static_cast<char>('A' + page);
}

// Walks the records of a file that read_bound_issue could read and adds each fault to the
// Inspection's problems. It carries on after a fault, so one run lists them all; only checks that
// would read bytes outside the file are left out.
class Checker {
 public:
  Checker(const std::vector<uint8_t>& file, Inspection* out) : file_(file), out_(out) {}

  void problem(const std::string& text) { out_->problems.push_back(text); }

  // Reports only and changes nothing: a caller that loops over the value must clamp it itself.
  void count(int value, int limit, const std::string& what) {
    if (value < 0 || value > limit)
      problem(what + " is " + std::to_string(value) + ", not 0 to " + std::to_string(limit));
  }

  // An object of `size` bytes at `offset`, with its 0xFF in front.
  bool object(uint32_t offset, uint32_t size, const std::string& what) {
    // False from here or from the next check means the bytes must not be touched.
    if (offset >= kOffsetLimit || size >= kOffsetLimit) {
      problem(what + ": offset " + std::to_string(offset) + " or size " + std::to_string(size) +
              " is not below 2^31");
      return false;
    }
    if (!inside_file(offset, size, file_.size())) {
      problem(what + ": " + std::to_string(size) + " bytes at " + std::to_string(offset) +
              " reach past the end of the file (" + std::to_string(file_.size()) + " bytes)");
      return false;
    }
    // The test for 0 comes first because there is no byte in front of position 0. A missing 0xFF
    // is a problem, but the object's bytes are there, so the result is still true and the caller
    // goes on to check them.
    if (offset == 0 || file_[offset - 1] != 0xFF)
      problem(what + ": no 0xFF in front of the object at " + std::to_string(offset));
    return true;
  }

  // Call this only after object() returned true for the same range, since it reads the file
  // without a check of its own. It looks at no more than the first 8 bytes, or at all of a shorter
  // object.
  void signature(ObjectKind kind, uint32_t offset, uint32_t size, const std::string& what) {
    std::vector<uint8_t> start(file_.begin() + offset,
                               file_.begin() + offset + std::min<uint32_t>(size, 8));
    std::string why = object_signature_problem(kind, start);
    if (!why.empty()) problem(what + ": " + why);
  }

  void item(const ItemRecord& r, const std::string& what) {
    // Kind 5 is binary 101: bit 2 is set, so it is reported, though elsewhere its low two bits
    // still name it "void".
    if (r.kind & ~3)
      problem(what + ": kind " + std::to_string(r.kind) + " has bits above 0..1 set");
    if (r.offset == 0 && r.size == 0) return;  // an item without an object
    // The range is checked for items of every kind, the signature only for pictures whose bytes
    // are in the file.
    if (object(r.offset, r.size, what) && kind_is_picture(r.kind))
      signature(ObjectKind::kPicture, r.offset, r.size, what);
  }

  // strnlen gives back the capacity when it meets no NUL, so a text may fill at most capacity - 1
  // bytes.
  void text_field(const char* text, size_t capacity, const std::string& what) {
    if (strnlen(text, capacity) == capacity) problem(what + " has no terminating NUL");
  }

  void run() {
    const BoundIssue& is = out_->issue;
    const IssueHeader& h = is.header;
    count(h.section_count, kMaxSections, "section_count");
    count(h.font_count, kMaxFonts, "font_count");
    count(h.startup_picture_count, kMaxPictures, "startup_picture_count");
    count(h.farewell_picture_count, kMaxPictures, "farewell_picture_count");
    // A note, not a problem: the file stays sound. The wording spells out 7 and 6, so it has to
    // change together with kShownSections. A section_count of 9 gives "sections 7 to 8".
    if (h.section_count > kShownSections)
      out_->notes.push_back("sections 7 to " + std::to_string(h.section_count - 1) +
                            " cannot be opened: the reader shows sections 0 to 6");
    // The fonts as the reader registers them at start-up, with its own
    // .FON reader: a file it cannot register stops it there.
    std::vector<FontSlotOutline> slots(static_cast<size_t>(std::clamp<int>(h.font_count, 0, kMaxFonts)));
    // Slot n here is font n of the header, and the numbers in the messages below rely on that. A
    // slot whose size is 0 or whose bytes lie outside the file keeps no file.
    for (size_t n = 0; n < slots.size(); ++n) {
      const std::string what = "font slot " + std::to_string(n);
      text_field(h.font_options[n], kFontOptionsLength, what + " options");
      if (h.font_size[n] != 0 && object(h.font_offset[n], h.font_size[n], what)) {
        signature(ObjectKind::kFont, h.font_offset[n], h.font_size[n], what);
        const auto start = file_.begin() + h.font_offset[n];
        // Copies the font's bytes out of the file, so that the catalogue gets them as it would
        // from a manifest's outline.
        slots[n].file = ObjectFile{what, {start, start + h.font_size[n]}};
      }
    }
    const FontCatalogue fonts(slots);
    for (size_t n = 0; n < slots.size(); ++n)
      if (!fonts.registration_problem(n).empty())
        problem("font slot " + std::to_string(n) + " " + fonts.registration_problem(n));
    pictures(startup_pictures(h), "start-up picture ");
    pictures(farewell_pictures(h), "farewell picture ");
    // Takes in section 0 even when section_count is 0, since the reader loads it anyway.
    for (int s = 0; s < reached_section_count(is); ++s) section(s);
  }

 private:
  // Unlike an item, a picture slot below the count may not be empty: offset 0 with size 0 goes
  // through object() and is reported.
  void pictures(const PictureSlots& slots, const char* what) {
    for (int n = 0; n < std::clamp<int>(slots.count, 0, kMaxPictures); ++n) {
      const std::string name = what + std::to_string(n);
      if (object(slots.offset[n], slots.size[n], name))
        signature(ObjectKind::kPicture, slots.offset[n], slots.size[n], name);
    }
  }

  void section(int s) {
    const BoundIssue& is = out_->issue;
    const SectionRecord& r = is.section_table.sections[s];
    const std::string name = "section " + std::to_string(s);
    text_field(r.label, kLabelLength, name + " label");
    // The stored counts are judged here as they are, while the loops below use the clamped ones. A
    // count that is too large thus gives one problem and not a run of reads past the table.
    count(r.item_count, kMaxItems, name + " item_count");
    count(r.page_count, kMaxPages, name + " page_count");
    for (int i = 0; i < shown_item_count(r.item_count); ++i)
      item(r.items[i], name + " item " + std::to_string(i));
    for (int p = 0; p < shown_page_count(is, s); ++p) {
      const PageRecord& page = is.page_table.pages[s][p];
      const std::string page_label = page_name(s, p);
      count(page.item_count, kMaxItems, page_label + " item_count");
      // The message gives the reason: a page may not be empty, whereas a section's own item_count
      // of 0 passes.
      if (page.item_count == 0)
        problem(page_label + " has no items: the reader stops when it loads the section");
      // Sized by the clamped count, so a damaged item_count does not also blame the table for a
      // length it could never have.
      const uint64_t table_size = sizeof(ItemRecord) * shown_item_count(page.item_count);
      if (page.items_offset >= kOffsetLimit ||
          !inside_file(page.items_offset, table_size, file_.size()))
        problem(page_label + ": its ItemTable (" + std::to_string(table_size) + " bytes at " +
                std::to_string(page.items_offset) + ") lies outside the file");
      // May hold fewer items than item_count says when the table runs past the end of the file, so
      // the loop goes by its size.
      const auto& items = is.page_items[s][p];
      for (size_t i = 0; i < items.size(); ++i)
        item(items[i], page_label + " item " + std::to_string(i));
    }
  }

  const std::vector<uint8_t>& file_;
  Inspection* out_;
};

// A stored text for the terminal: bytes outside printable ASCII as \xNN.
std::string printable(const std::string& text) {
  std::string out;
  // The bytes must be taken as unsigned: a negative char would be widened and print as \xFFFFFFE9
  // instead of \xE9.
  for (unsigned char c : text) {
    // The backslash is escaped too, as \x5C, so a stored backslash cannot be mistaken for the
    // start of an escape.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      out += escape;
    }
  }
  return out;
}

// Pads to eight digits: 26 becomes 0x0000001A.
std::string hex32(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// Two digits for each of the first four stamp bytes, in stored order: 1, 2, 171, 0 gives
// "0102ab00".
std::string stamp_hex(const StampBlock& b) {
  char text[16];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x", b.stamp[0], b.stamp[1], b.stamp[2],
                b.stamp[3]);
  return text;
}

std::string rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  return "(" + std::to_string(x1) + ", " + std::to_string(y1) + ") - (" + std::to_string(x2) +
         ", " + std::to_string(y2) + ")";
}

// Masking the kind keeps the index inside the table whatever the byte holds. Kind 6 prints as
// "image", and its extra bit shows up only among the problems.
std::string item_text(const ItemRecord& r) {
  return std::string(kKindNames[r.kind & 3]) + " at (" + std::to_string(r.x) + ", " +
         std::to_string(r.y) + ") " + std::to_string(r.width) + "x" + std::to_string(r.height) +
         ", " + std::to_string(r.size) + " bytes at " + std::to_string(r.offset);
}

// A small JSON writer: objects and arrays with commas where they belong.
class Json {
 public:
  // Nothing is written yet inside the new bracket, so its first entry gets no comma. Entries of an
  // array, and the outermost object, pass no key. The caller has to pair the brackets; nothing
  // here checks them.
  Json& open(char bracket, const char* key = nullptr) {
    field(key);
    out_ << bracket;
    first_ = true;
    return *this;
  }
  // One flag is enough without a stack: whatever encloses the closed bracket now has at least one
  // entry, so the next thing written there needs a comma.
  Json& close(char bracket) {
    out_ << bracket;
    first_ = false;
    return *this;
  }
  // `raw` goes out as it is and must already be valid JSON; strings belong in text(), which quotes
  // them.
  Json& value(const char* key, const std::string& raw) {
    field(key);
    out_ << raw;
    first_ = false;
    return *this;
  }
  Json& number(const char* key, int64_t v) { return value(key, std::to_string(v)); }
  Json& text(const char* key, const std::string& v) { return value(key, quoted_text(v)); }
  Json& boolean(const char* key, bool v) { return value(key, v ? "true" : "false"); }
  std::string str() const { return out_.str(); }

 private:
  // Starting from open('{'), number("a", 1) writes "a":1 and number("b", 2) then writes ,"b":2,
  // which close('}') completes to {"a":1,"b":2}.
  void field(const char* key) {
    if (!first_) out_ << ",";
    first_ = false;
    if (key) out_ << quoted_text(key) << ":";
  }
  std::ostringstream out_;
  bool first_ = true;
};

// "kind" is the name of the low two bits and "kind_byte" the byte as stored, so a damaged kind can
// still be seen.
void json_item(Json& j, const ItemRecord& r) {
  j.open('{').text("kind", kKindNames[r.kind & 3]).number("kind_byte", r.kind);
  j.number("offset", r.offset).number("size", r.size).number("x", r.x).number("y", r.y);
  j.number("width", r.width).number("height", r.height).close('}');
}

// Adds its two fields to the object the caller has open, with no braces of its own.
void json_background(Json& j, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
  j.open('[', "rect").number(nullptr, x1).number(nullptr, y1).number(nullptr, x2);
  j.number(nullptr, y2).close(']').number("colour", colour);
}

void json_pictures(Json& j, const char* key, const PictureSlots& slots) {
  j.open('[', key);
  for (int n = 0; n < std::clamp<int>(slots.count, 0, kMaxPictures); ++n)
    j.open('{').number("offset", slots.offset[n]).number("size", slots.size[n]).close('}');
  j.close(']');
}

// What a sound file holds, for the line that says it is sound.
struct IssueCounts {
  int sections = 0, pages = 0, objects = 0, fonts = 0;
};

// Counts uses, not distinct objects: a picture that two items point at counts twice.
IssueCounts counts(const BoundIssue& is) {
  IssueCounts n;
  const IssueHeader& h = is.header;
  // Adds 1 unless offset and size are both 0, which is how an item without an object is stored.
  auto object = [&](uint32_t offset, uint32_t size) { n.objects += offset != 0 || size != 0; };
  n.fonts = h.font_count;
  for (int f = 0; f < std::clamp<int>(h.font_count, 0, kMaxFonts); ++f)
    if (h.font_size[f] != 0) object(h.font_offset[f], h.font_size[f]);
  for (const PictureSlots& slots : {startup_pictures(h), farewell_pictures(h)})
    for (int p = 0; p < std::clamp<int>(slots.count, 0, kMaxPictures); ++p) object(slots.offset[p], slots.size[p]);
  // This is the stored count, but the walk below covers the sections a reader can reach. With
  // section_count 0 the result has 0 sections and still counts the pages and objects of section 0.
  n.sections = std::clamp<int>(h.section_count, 0, kMaxSections);
  for (int s = 0; s < reached_section_count(is); ++s) {
    const SectionRecord& r = is.section_table.sections[s];
    for (int i = 0; i < shown_item_count(r.item_count); ++i) object(r.items[i].offset, r.items[i].size);
    n.pages += shown_page_count(is, s);
    for (int p = 0; p < shown_page_count(is, s); ++p)
      for (const ItemRecord& item : is.page_items[s][p]) object(item.offset, item.size);
  }
  return n;
}

std::string counted(int n, const char* thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

}  // namespace

// Runs the checks in the order they depend on each other: the records must be read before the
// checksum, the portable header and the Checker can look at them.
Inspection inspect_bound_reader(const std::vector<uint8_t>& file) {
  Inspection out;
  out.file_size = file.size();
  std::string error;
  out.readable = read_bound_issue(file, &out.issue, &error);
  // The reason is the only problem listed, and the fields computed below keep their initial
  // values. The report functions test `readable` before they use the issue.
  if (!out.readable) {
    out.problems.push_back(error);
    return out;
  }
  // The checksum covers the StampBlock alone; stamp_crc stands beside it in StampedBlock and is no
  // part of the sum. A mismatch is listed and the checks go on.
  out.computed_crc = stamp_checksum(reinterpret_cast<const uint8_t*>(&out.issue.stamp.block),
                                    sizeof(StampBlock));
  if (out.computed_crc != out.issue.stamp.stamp_crc)
    out.problems.push_back("stamp_crc is " + hex32(out.issue.stamp.stamp_crc) +
                           " but the block's checksum is " + hex32(out.computed_crc));
  // A portable file gets either the note or the problem, never both.
  if (is_portable_file(file)) {
    const std::string problem = portable_header_problem(file, out.issue.stamp_at);
    if (problem.empty())
      out.notes.push_back("a portable issue file (format " + std::to_string(kPortableFormat) +
                          "): no program; quire-open and the web page open it");
    else
      out.problems.push_back(problem);
  }
  // Works on `out` in place: it reads the issue stored there and appends after the problems
  // already found.
  Checker(file, &out).run();
  return out;
}

// For a file that could not be read this leaves just the name, the size and the problem list.
std::string inspection_text(const Inspection& in, const std::string& name) {
  std::ostringstream out;
  out << name << ": " << in.file_size << " bytes\n";
  if (in.readable) {
    const BoundIssue& is = in.issue;
    const IssueHeader& h = is.header;
    out << "stamp block at " << is.stamp_at << ": stamp " << stamp_hex(is.stamp.block)
        << ", header_offset " << is.stamp.block.header_offset << ", stamp_crc "
        << hex32(is.stamp.stamp_crc)
        << (in.computed_crc == is.stamp.stamp_crc ? " (matches)" : " (does not match)") << "\n";
    out << "section_count " << h.section_count << ", SectionTable at " << h.section_table_offset
        << ", PageTable at " << h.page_table_offset << "\n";
    // The count is printed as stored and the lines under it follow the clamped one, so a damaged
    // count may be larger than the number of slots listed.
    out << "font_count " << h.font_count << "\n";
    for (int n = 0; n < std::clamp<int>(h.font_count, 0, kMaxFonts); ++n) {
      out << "  font slot " << n << ": ";
      if (h.font_size[n]) out << h.font_size[n] << " bytes at " << h.font_offset[n];
      else out << "no file";
      // Stored texts pass through printable(), so control bytes in a damaged file cannot reach the
      // terminal.
      out << ", options \"" << printable(stored_text(h.font_options[n], kFontOptionsLength))
          << "\"\n";
    }
    auto pictures = [&](const char* what, const PictureSlots& slots) {
      out << what << " pictures: " << slots.count << "\n";
      for (int n = 0; n < std::clamp<int>(slots.count, 0, kMaxPictures); ++n)
        out << "  " << n << ": " << slots.size[n] << " bytes at " << slots.offset[n] << "\n";
    };
    pictures("start-up", startup_pictures(h));
    pictures("farewell", farewell_pictures(h));
    for (int s = 0; s < reached_section_count(is); ++s) {
      const SectionRecord& r = is.section_table.sections[s];
      out << "section " << s << " \"" << printable(stored_text(r.label, kLabelLength)) << "\": "
          << rect(r.x1, r.y1, r.x2, r.y2) << " colour " << r.colour << ", " << r.item_count
          << " items, " << r.page_count << " pages\n";
      for (int i = 0; i < shown_item_count(r.item_count); ++i)
        out << "  item " << i << ": " << item_text(r.items[i]) << "\n";
      for (int p = 0; p < shown_page_count(is, s); ++p) {
        const PageRecord& page = is.page_table.pages[s][p];
        out << "  page " << static_cast<char>('A' + p) << ": "
            << rect(page.x1, page.y1, page.x2, page.y2) << " colour " << page.colour << ", "
            << page.item_count << " items at " << page.items_offset << "\n";
        const auto& items = is.page_items[s][p];
        for (size_t i = 0; i < items.size(); ++i)
          out << "    item " << i << ": " << item_text(items[i]) << "\n";
      }
    }
  }
  for (const std::string& note : in.notes) out << "note: " << note << "\n";
  // An unreadable file has at least one problem, so counts() runs only on an issue that was read.
  if (in.problems.empty()) {
    const IssueCounts n = counts(in.issue);
    out << "sound: " << counted(n.sections, "section") << ", " << counted(n.pages, "page") << ", "
        << counted(n.objects, "object") << ", " << counted(n.fonts, "font") << "; every offset inside the file, "
        << "every count within its table, the stamp checksum right\n";
  } else {
    out << in.problems.size() << (in.problems.size() == 1 ? " problem:\n" : " problems:\n");
    for (const std::string& p : in.problems) out << "  " << p << "\n";
  }
  return out.str();
}

// Writes one line of JSON. "file", "file_size", "sound", "notes" and "problems" are there for any
// file, while the other keys appear only when the issue could be read.
std::string inspection_json(const Inspection& in, const std::string& name) {
  Json j;
  j.open('{').text("file", name).number("file_size", static_cast<int64_t>(in.file_size));
  j.boolean("sound", in.problems.empty());
  if (in.readable) {
    const IssueCounts n = counts(in.issue);
    j.open('{', "counts").number("sections", n.sections).number("pages", n.pages);
    j.number("objects", n.objects).number("fonts", n.fonts).close('}');
  }
  if (in.readable) {
    const BoundIssue& is = in.issue;
    const IssueHeader& h = is.header;
    j.open('{', "stamp").number("at", static_cast<int64_t>(is.stamp_at));
    j.text("stamp", stamp_hex(is.stamp.block))
        .number("header_offset", is.stamp.block.header_offset);
    // A decimal number here, where the text report prints hexadecimal: 0x0000001A comes out as 26.
    j.number("stamp_crc", is.stamp.stamp_crc)
        .boolean("crc_matches", in.computed_crc == is.stamp.stamp_crc);
    j.close('}');
    j.open('{', "header")
        .number("section_count", h.section_count)
        .number("font_count", h.font_count);
    j.number("section_table_offset", h.section_table_offset);
    j.number("page_table_offset", h.page_table_offset).close('}');
    j.open('[', "fonts");
    for (int n = 0; n < std::clamp<int>(h.font_count, 0, kMaxFonts); ++n) {
      // A slot without a file is written too, with size 0, so that a place in the array is the
      // slot's number.
      j.open('{').number("offset", h.font_offset[n]).number("size", h.font_size[n]);
      // The text is passed on without printable(): quoting it for JSON is left to quoted_text.
      j.text("options", stored_text(h.font_options[n], kFontOptionsLength)).close('}');
    }
    j.close(']');
    json_pictures(j, "startup_pictures", startup_pictures(h));
    json_pictures(j, "farewell_pictures", farewell_pictures(h));
    j.open('[', "sections");
    // Sections and pages carry no number of their own; their place in the array is their index, so
    // none may be skipped.
    for (int s = 0; s < reached_section_count(is); ++s) {
      const SectionRecord& r = is.section_table.sections[s];
      j.open('{').text("label", stored_text(r.label, kLabelLength));
      json_background(j, r.x1, r.y1, r.x2, r.y2, r.colour);
      j.number("item_count", r.item_count).number("page_count", r.page_count);
      j.open('[', "items");
      for (int i = 0; i < shown_item_count(r.item_count); ++i) json_item(j, r.items[i]);
      j.close(']').open('[', "pages");
      for (int p = 0; p < shown_page_count(is, s); ++p) {
        const PageRecord& page = is.page_table.pages[s][p];
        j.open('{');
        json_background(j, page.x1, page.y1, page.x2, page.y2, page.colour);
        j.number("item_count", page.item_count).number("items_offset", page.items_offset);
        j.open('[', "items");
        for (const ItemRecord& item : is.page_items[s][p]) json_item(j, item);
        j.close(']').close('}');
      }
      j.close(']').close('}');
    }
    j.close(']');
  }
  j.open('[', "notes");
  // Without a key each note becomes a plain string in the array.
  for (const std::string& note : in.notes) j.text(nullptr, note);
  j.close(']').open('[', "problems");
  for (const std::string& p : in.problems) j.text(nullptr, p);
  j.close(']').close('}');
  return j.str() + "\n";
}
