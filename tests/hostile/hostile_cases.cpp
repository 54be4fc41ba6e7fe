/*
 * Builds damaged bound readers as named functions, along with the sound issue they start from and
 * the script that walks through it. write_base_issue lays out a fixed issue, visiting_script
 * presses its keys, and hostile_cases reads the bound result once to learn where its tables,
 * records and objects lie. Nothing is damaged at that point: a case carries a closure that
 * patches, extends or cuts the BoundReaderFile it is given later. The constants below, the
 * manifest text and the item indexes picked in hostile_cases all describe the same issue, so they
 * must change together.
 */
#include "hostile/hostile_cases.h"

#include <cstddef>
#include <cstdint>

#include "container/records.h"
#include "convert/gif_file.h"
#include "pictures/gif_bytes.h"

namespace {

// The base issue's shape: what visiting_script walks through.
constexpr int kSections = 2;
// These counts must match the manifest in write_base_issue: they bound the loops that compute
// record positions, and the counts stored in the file are not consulted.
constexpr int kPagesOf[kSections] = {2, 1};
constexpr int kSectionItems[kSections] = {2, 0};
// Indexed by section, then page. The last 0 only fills the row: section 1 has one page, so loops
// bounded by kPagesOf never reach it.
constexpr int kPageItems[kSections][2] = {{4, 1}, {1, 0}};

Bytes text_bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A raw text object of `words` words with font and ink escapes.
Bytes story(int words) {
  // Starts with a font escape to slot 0 and an ink escape to colour 1, so both are set before the
  // first word.
  Bytes text = {0xFE, 0x01, 0x00, 0xFE, 0x02, 0x01};
  for (int i = 0; i < words; ++i) {
    for (char c : std::string("Words")) text.push_back(static_cast<uint8_t>(c));
    // Words 8, 17, 26 and so on end in a line break, the others in a separator.
    text.push_back(i % 9 == 8 ? 0x0D : 0x00);
    // The ink changes after words 3, 20, 37 and so on. As 17 is one more than 16, the colours step
    // by one: 3, 4, 5. The 8-word story gets one change, the 600-word one gets 36 and so passes
    // through all 16 colours.
    if (i % 17 == 3) text.insert(text.end(), {0xFE, 0x02, static_cast<uint8_t>(i % 16)});
  }
  return text;
}

// Slanted stripes three pixels wide. The index grows with both x / 3 and y, so a 64x40 picture
// reaches at most 21 + 39 = 60, and with 256 colours the higher table entries stay unused.
Bytes picture(int width, int height, int colours) {
  Bytes indexes;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) indexes.push_back(static_cast<uint8_t>((x / 3 + y) % colours));
  std::vector<convert::Rgb> table;
  // The casts wrap from entry 16 on, so a table of 256 colours repeats the same 16 colours: entry
  // 16 has red 256, which becomes 0, just as entry 0.
  for (int i = 0; i < colours; ++i)
    table.push_back({static_cast<uint8_t>(i * 16), static_cast<uint8_t>(255 - i * 16), 128});
  return convert::write_gif(width, height, indexes, table);
}

// GIF bytes by hand: a 16x16 screen with a 4-colour global table, then the
// given blocks and no trailer unless the blocks bring one.
Bytes gif_with(const Bytes& blocks) {
  Bytes gif = text_bytes("GIF89a");
  // Sizes are little-endian words. In 0x81 the top bit announces a global table and the low three
  // bits, 1, give its length as 2^(1+1) = 4 colours, which the 12 bytes below must fill exactly.
  gif.insert(gif.end(), {16, 0, 16, 0, 0x81, 0, 0});
  for (int i = 0; i < 12; ++i) gif.push_back(static_cast<uint8_t>(i * 20));
  gif.insert(gif.end(), blocks.begin(), blocks.end());
  return gif;
}

// An image descriptor (16x16 at 0,0, `flags`), a code size and data
// sub-blocks holding `data`.
Bytes image_block(uint8_t flags, uint8_t code_size, const Bytes& data) {
  // The descriptor gives position 0,0, size 16x16 and the flags; the LZW code size follows it
  // directly. The size is fixed, so data for fewer pixels makes a picture that ends early.
  Bytes block = {0x2C, 0, 0, 0, 0, 16, 0, 16, 0, flags, code_size};
  const Bytes blocks = sub_blocks(data);
  block.insert(block.end(), blocks.begin(), blocks.end());
  return block;
}

// LZW codes of `width` bits each.
Bytes codes(const std::vector<unsigned>& values, int width) {
  // The width stays the same for the whole run, whereas an LZW decoder widens its codes as the
  // table grows. Callers pass the starting width, which is the code size plus one: 3 for code size
  // 2.
  CodeWriter writer;
  for (unsigned v : values) writer.put(v, width);
  return writer.bytes();
}

// Damaged GIFs, each standing for a way a picture can be broken.
std::vector<std::pair<std::string, Bytes>> damaged_gifs() {
  const Bytes trailer = {0x3B};
  // Takes its argument by value and returns the extended copy. Entries that skip it are meant to
  // end without a trailer.
  auto with_trailer = [&](Bytes b) {
    b.insert(b.end(), trailer.begin(), trailer.end());
    return b;
  };
  // Code size 2: clear 4, end 5, first free code 6.
  std::vector<unsigned> self_chain = {4, 1};
  for (unsigned c = 6; c < 4096 + 6; ++c) self_chain.push_back(c);  // each code the one being made
  std::vector<unsigned> clear_flood(3000, 4);
  // After a clear and one pixel the table holds nothing near 4000, so these codes name entries
  // that were never made.
  std::vector<unsigned> beyond = {4, 1, 4000, 4001, 5};
  Bytes no_end(600, 0x55);
  // Three descriptors below end in 2, 2, 0x4C, 0x01, 0: code size 2, a sub-block of two bytes and
  // the terminator. Read from the low bit in threes, 0x014C gives 4, 1, 5, that is clear, one
  // pixel, end, so only the position or size is odd. The flags 0x87 of the cut-off table promise
  // 2^(7+1) = 256 colours, or 768 bytes, and three follow. For code size 12 the clear code is 1 <<
  // 12 = 4096 and the end code 4097, which need 13 bits.
  return {
      {"LZW chain: every code the one being made", gif_with(with_trailer(image_block(0, 2, codes(self_chain, 3))))},
      {"LZW codes beyond the table", gif_with(with_trailer(image_block(0, 2, codes(beyond, 3))))},
      {"a flood of clear codes", gif_with(with_trailer(image_block(0, 2, codes(clear_flood, 3))))},
      {"no end code, no terminator", gif_with(image_block(0, 2, no_end))},
      {"code size 0", gif_with(with_trailer(image_block(0, 0, codes({1, 2, 3}, 2))))},
      {"code size 12", gif_with(with_trailer(image_block(0, 12, codes({4096, 1, 4097}, 13))))},
      {"code size 255", gif_with(with_trailer(image_block(0, 255, {1, 2, 3})))},
      {"interlaced, 16 rows of data for 1", gif_with(with_trailer(image_block(0x40, 2, codes({4, 1, 1, 1, 5}, 3))))},
      {"a local table of 256 colours cut off", gif_with({0x2C, 0, 0, 0, 0, 16, 0, 16, 0, 0x87, 1, 2, 3})},
      {"an extension never terminated", gif_with({0x21, 0xF9, 0xFF, 1, 2})},
      {"an extension with a zero label", gif_with(with_trailer({0x21, 0x00, 0x03, 1, 2, 3, 0}))},
      {"an image of 65535x65535", gif_with(with_trailer({0x2C, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 2, 2, 0x4C, 0x01, 0}))},
      {"an image at 65535,65535", gif_with(with_trailer({0x2C, 0xFF, 0xFF, 0xFF, 0xFF, 16, 0, 16, 0, 0, 2, 2, 0x4C, 0x01, 0}))},
      {"an image of 0x0", gif_with(with_trailer({0x2C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 0x4C, 0x01, 0}))},
      {"only the signature", text_bytes("GIF89a")},
      {"a signature of GIF90a", text_bytes("GIF90a\x10\x00\x10\x00\x00\x00\x00;")},
      {"a screen of 0x0 and a stray block", text_bytes("GIF87a\x00\x00\x00\x00\x80\x00\x00\x01\x02\x03\x04\x05\x06\x99;")},
      {"not a GIF at all", text_bytes("\x89PNG\r\n\x1a\n")},
      {"zeros", Bytes(400, 0)},
      {"0xFF bytes", Bytes(400, 0xFF)},
  };
}

// Text objects made of escapes and other oddities.
std::vector<std::pair<std::string, Bytes>> odd_texts() {
  Bytes all_slots;
  // Samples the byte range in steps of 7, from 0 to 252, giving 37 escapes. Each is followed by a
  // one-letter word, so there is something to set in the font just asked for.
  for (int n = 0; n < 256; n += 7) all_slots.insert(all_slots.end(), {0xFE, 0x01, static_cast<uint8_t>(n), 'a', 0});
  Bytes all_inks;
  // Steps of 5 run from 0 to 255 inclusive, so the highest byte value is among the 52 tried; the
  // papers below use the same steps.
  for (int n = 0; n < 256; n += 5) all_inks.insert(all_inks.end(), {0xFE, 0x02, static_cast<uint8_t>(n), 'b', 0});
  Bytes all_papers;
  for (int n = 0; n < 256; n += 5) all_papers.insert(all_papers.end(), {0xFE, 0x03, static_cast<uint8_t>(n), 'c', 0});
  Bytes codes_after_escape;
  // Starts at 4 because 1 to 3 are the font, ink and paper escapes used above. No words lie
  // between the pairs, so a reader that takes an argument byte for an unknown code would swallow
  // the next 0xFE.
  for (int n = 4; n < 256; ++n) codes_after_escape.insert(codes_after_escape.end(), {0xFE, static_cast<uint8_t>(n)});
  return {
      {"escape bytes only", Bytes(3000, 0xFE)},
      {"a font escape to every slot", all_slots},
      {"an ink escape of every colour", all_inks},
      {"a paper escape of every colour", all_papers},
      {"every other code after an escape", codes_after_escape},
      {"an escape as the last byte", {'a', 'b', 0, 0xFE}},
      {"a font escape without its slot", {'a', 0, 0xFE, 0x01}},
      {"line breaks only", Bytes(5000, 0x0D)},
      {"separators only", Bytes(5000, 0x00)},
      {"one word of 60000 letters", Bytes(60000, 'W')},
      {"every byte value", [] {
         Bytes b;
         for (int i = 0; i < 256; ++i) b.push_back(static_cast<uint8_t>(i));
         return b;
       }()},
      {"leading escapes only", {0xFE, 0x01, 0x01, 0xFE, 0x02, 0x0F, 0xFE, 0x03, 0x10}},
  };
}

// Reads a little-endian dword by taking the highest byte first and shifting it up: 78 56 34 12
// comes back as 0x12345678.
uint32_t dword_at(const BoundReaderFile& f, uint64_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | f.byte_at(at + static_cast<uint64_t>(i));
  return v;
}

// Where the fields of an item record lie.
struct ItemAt {
  std::string name;
  // Position of the record's first byte in the whole file, not within its table. Callers add the
  // offsetof of an ItemRecord field to it.
  uint64_t at;
  uint8_t kind;
};

// Lists the eight item records in a fixed order: for each section its own items, then those of its
// pages. Section 0 gives indexes 0 and 1, its page A 2 to 5 and its page B 6; section 1's only
// item is 7. hostile_cases picks items by these indexes, so the order must hold.
std::vector<ItemAt> items_of(const BoundReaderFile& f) {
  std::vector<ItemAt> items;
  for (int s = 0; s < kSections; ++s) {
    for (int i = 0; i < kSectionItems[s]; ++i) {
      // A section's own items are stored inside its SectionRecord, so their place follows from the
      // record alone.
      const uint64_t at = f.section_at(s, offsetof(SectionRecord, items) + sizeof(ItemRecord) * static_cast<size_t>(i));
      items.push_back({"section " + std::to_string(s) + " item " + std::to_string(i), at,
                       f.byte_at(at + offsetof(ItemRecord, kind))});
    }
    for (int p = 0; p < kPagesOf[s]; ++p) {
      // A page holds only the offset of its item table, which has to be read from the file. This
      // works on the undamaged base; with a damaged items_offset the positions below would be
      // meaningless.
      const uint32_t table = dword_at(f, f.page_at(s, p, offsetof(PageRecord, items_offset)));
      for (int i = 0; i < kPageItems[s][p]; ++i) {
        const uint64_t at = table + sizeof(ItemRecord) * static_cast<size_t>(i);
        items.push_back({"section " + std::to_string(s) + " page " + std::string(1, static_cast<char>('A' + p)) +
                             " item " + std::to_string(i),
                         at, f.byte_at(at + offsetof(ItemRecord, kind))});
      }
    }
  }
  return items;
}

}  // namespace

std::string write_base_issue(const E2eFolder& folder) {
  folder.copy(QUIRE_WINE_FONTS_DIR "/sserife.fon", "sans.fon");
  // The long story is for the page items that are read over several screens, the short one for the
  // section's own text box.
  const Bytes page = picture(60, 40, 16), photo = picture(64, 40, 256), long_story = story(600), short_story = story(8);
  folder.write("page.gif", std::string(page.begin(), page.end()));
  folder.write("photo.gif", std::string(photo.begin(), photo.end()));
  folder.write("story.qtext", std::string(long_story.begin(), long_story.end()));
  folder.write("short.qtext", std::string(short_story.begin(), short_story.end()));
  // The order of the items matters as much as their number. hostile_cases expects the section's
  // image and text first, and on page A the photo second and the text fourth. Two [[fonts]]
  // entries are needed as well, since option strings are damaged in slots 0 and 1.
  return R"(startup_pictures = ["photo.gif"]
farewell_pictures = ["photo.gif"]

[[fonts]]
file = "sans.fon"
options = "t'MS Sans Serif' h13"

[[fonts]]
options = "n1"

[[sections]]
label = "0=ONE"
rect = [0, 0, 622, 462]
colour = 7
items = [{ kind = "image", file = "page.gif", x = 10, y = 10, width = 60, height = 40 },
         { kind = "text", file = "short.qtext", x = 100, y = 10, width = 200, height = 30 }]

[[sections.pages]]
rect = [10, 60, 600, 450]
colour = 15
items = [{ kind = "none", x = 20, y = 70, width = 40, height = 20 },
         { kind = "void", file = "photo.gif", x = 20, y = 100, width = 80, height = 60 },
         { kind = "image", file = "page.gif", x = 200, y = 100, width = 100, height = 80 },
         { kind = "text", file = "story.qtext", x = 350, y = 100, width = 200, height = 40 }]

[[sections.pages]]
items = [{ kind = "text", file = "story.qtext", x = 30, y = 30, width = 300, height = 20 }]

[[sections]]
label = "1=TWO"

[[sections.pages]]
items = [{ kind = "void", file = "photo.gif", x = 40, y = 40, width = 50, height = 50 }]
)";
}

std::string visiting_script() {
  // Alt with a letter opens a viewer or does nothing; Page Down and End page
  // through a text; the click on the text reader's ESC=EXIT key leaves it,
  // as any click leaves the photo viewer.
  std::string script;
  for (int s = 0; s < kSections; ++s) {
    // The section keys are the digits that begin the labels "0=ONE" and "1=TWO".
    script += "key " + std::to_string(s) + "\n";
    for (int p = 0; p < kPagesOf[s]; ++p) {
      script += std::string("key ") + static_cast<char>('a' + p) + "\n";
      // As many letters are tried as the section and the page have items together: a to f on
      // section 0 page A, a to c on page B, and a alone in section 1. The paging keys and the
      // click follow whether or not the letter opened something.
      for (int i = 0; i < kSectionItems[s] + kPageItems[s][p]; ++i)
        script += std::string("key alt+") + static_cast<char>('a' + i) + "\nkey pgdn\nkey end\nclick 420 11\n";
    }
  }
  return script + "key esc\n";
}

// Builds the list in families: offsets, counts, rectangles, pictures, fonts, texts and cuts.
// Closures capture by value, since base, the header copy and the loop variables are gone by the
// time they run. Some look up a record in the file they are given, others use positions taken from
// base; the latter fit only a file laid out like `bound`.
std::vector<HostileCase> hostile_cases(const std::string& bound) {
  const BoundReaderFile base(bound);
  const uint64_t end = base.size();
  const uint32_t header = base.header_offset();
  const IssueHeader h = base.header();
  std::vector<HostileCase> cases;
  auto add = [&](const std::string& family, const std::string& name, std::function<void(BoundReaderFile&)> damage) {
    cases.push_back({family, name, std::move(damage)});
  };

  // Offsets and sizes: past the end, negative as a signed seek, just off.
  const struct {
    // The present value is kept beside the field so that values one below and one above it can be
    // tried.
    const char* name;
    size_t field;
    uint32_t value;
  } header_dwords[] = {
      {"section_table_offset", offsetof(IssueHeader, section_table_offset), h.section_table_offset},
      {"page_table_offset", offsetof(IssueHeader, page_table_offset), h.page_table_offset},
      {"font_offset[0]", offsetof(IssueHeader, font_offset), h.font_offset[0]},
      {"font_size[0]", offsetof(IssueHeader, font_size), h.font_size[0]},
      {"startup_picture_offset[0]", offsetof(IssueHeader, startup_picture_offset), h.startup_picture_offset[0]},
      {"startup_picture_size[0]", offsetof(IssueHeader, startup_picture_size), h.startup_picture_size[0]},
      {"farewell_picture_offset[0]", offsetof(IssueHeader, farewell_picture_offset), h.farewell_picture_offset[0]},
      {"farewell_picture_size[0]", offsetof(IssueHeader, farewell_picture_size), h.farewell_picture_size[0]},
  };
  // The fields are 32 bits wide, so the file's size is narrowed to be compared with them and
  // stored in them.
  const auto e = static_cast<uint32_t>(end);
  // Eight fields with ten values each make 80 cases. e - 1 still points at the last byte of the
  // file, e just past it.
  for (const auto& f : header_dwords)
    for (uint32_t v : {0u, 1u, e - 1, e, e + 1000, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, f.value - 1, f.value + 1})
      add("offsets", std::string(f.name) + " = " + std::to_string(v),
          [=](BoundReaderFile& file) { file.put_header_dword(f.field, v); });
  // The stamp's header_offset itself.
  for (uint32_t v : {0u, e - 100, e, 0x80000000u, header + 1})
    add("offsets", "header_offset = " + std::to_string(v),
        [=, at = base.stamp_at() + offsetof(StampBlock, header_offset)](BoundReaderFile& file) { file.put_dword(at, v); });

  // Counts beyond the capacities, zero and negative.
  const struct {
    const char* name;
    size_t field;
  } header_counts[] = {
      {"section_count", offsetof(IssueHeader, section_count)},
      {"font_count", offsetof(IssueHeader, font_count)},
      {"startup_picture_count", offsetof(IssueHeader, startup_picture_count)},
      {"farewell_picture_count", offsetof(IssueHeader, farewell_picture_count)},
  };
  for (const auto& c : header_counts)
    for (int16_t v : {-32768, -1, 0, 1, 2, 7, 15, 16, 17, 32767})
      add("counts", std::string(c.name) + " = " + std::to_string(v),
          [=](BoundReaderFile& file) { file.put_header_word(c.field, v); });
  for (int s = 0; s < kSections; ++s) {
    // section_at runs inside the closure, on the file being damaged, so no position has to be
    // worked out here.
    for (int16_t v : {-1, 0, 1, 16, 17, 27, 32767}) {
      add("counts", "section " + std::to_string(s) + " page_count = " + std::to_string(v),
          [=](BoundReaderFile& file) { file.put_word(file.section_at(s, offsetof(SectionRecord, page_count)), v); });
      add("counts", "section " + std::to_string(s) + " item_count = " + std::to_string(v),
          [=](BoundReaderFile& file) { file.put_word(file.section_at(s, offsetof(SectionRecord, item_count)), v); });
    }
    for (int p = 0; p < kPagesOf[s]; ++p) {
      const std::string page = "section " + std::to_string(s) + " page " + static_cast<char>('A' + p);
      for (int16_t v : {-1, 0, 1, 16, 17, 32767})
        add("counts", page + " item_count = " + std::to_string(v),
            [=](BoundReaderFile& file) { file.put_word(file.page_at(s, p, offsetof(PageRecord, item_count)), v); });
      for (uint32_t v : {0u, e, 0x80000000u, 0xFFFFFFFFu})
        add("offsets", page + " items_offset = " + std::to_string(v),
            [=](BoundReaderFile& file) { file.put_dword(file.page_at(s, p, offsetof(PageRecord, items_offset)), v); });
    }
  }

  // Rectangles off the screen, of width and height 0, 1 and 32767.
  const int16_t kCoordinates[] = {-32768, -1, 0, 1, 639, 640, 32767};
  for (int s = 0; s < kSections; ++s) {
    // The background colour goes through the same values as the corners, though it is not a
    // coordinate. Case names show a field as its byte offset in the record.
    const size_t fields[] = {offsetof(SectionRecord, x1), offsetof(SectionRecord, y1), offsetof(SectionRecord, x2),
                             offsetof(SectionRecord, y2), offsetof(SectionRecord, colour)};
    for (size_t field : fields)
      for (int16_t v : kCoordinates)
        add("rectangles", "section " + std::to_string(s) + " background field " + std::to_string(field) + " = " +
                              std::to_string(v),
            [=](BoundReaderFile& file) { file.put_word(file.section_at(s, field), v); });
    for (int p = 0; p < kPagesOf[s]; ++p) {
      const size_t page_fields[] = {offsetof(PageRecord, x1), offsetof(PageRecord, y1), offsetof(PageRecord, x2),
                                    offsetof(PageRecord, y2), offsetof(PageRecord, colour)};
      // Pages get four values instead of the seven used for sections, which keeps the list
      // shorter: 3 pages, 5 fields and 4 values make 60 cases.
      for (size_t field : page_fields)
        for (int16_t v : {-32768, 0, 640, 32767})
          add("rectangles", "section " + std::to_string(s) + " page " + static_cast<char>('A' + p) + " field " +
                                std::to_string(field) + " = " + std::to_string(v),
              [=](BoundReaderFile& file) { file.put_word(file.page_at(s, p, field), v); });
    }
  }
  for (const ItemAt& item : items_of(base)) {
    const struct {
      const char* name;
      size_t field;
    } fields[] = {{"x", offsetof(ItemRecord, x)},
                  {"y", offsetof(ItemRecord, y)},
                  {"width", offsetof(ItemRecord, width)},
                  {"height", offsetof(ItemRecord, height)}};
    for (const auto& f : fields)
      for (int16_t v : kCoordinates)
        add("rectangles", item.name + " " + f.name + " = " + std::to_string(v),
            [=, at = item.at + f.field](BoundReaderFile& file) { file.put_word(at, v); });
    // Corners off the screen on both axes at once.
    for (const auto& [x, y] : std::vector<std::pair<int16_t, int16_t>>{
             {-1, 0}, {-300, 0}, {0, -1}, {630, 470}, {-32768, -32768}, {32767, 32767}})
      add("rectangles", item.name + " at " + std::to_string(x) + "," + std::to_string(y),
          [at = item.at, x = x, y = y](BoundReaderFile& file) {
            // Both words are changed in one case, because the loop above moves an item along one
            // axis at a time and never takes it past two edges together.
            file.put_word(at + offsetof(ItemRecord, x), x);
            file.put_word(at + offsetof(ItemRecord, y), y);
          });
    for (uint8_t kind : {0, 1, 2, 3, 0xFF})
      add("rectangles", item.name + " kind = " + std::to_string(kind),
          [=, at = item.at + offsetof(ItemRecord, kind)](BoundReaderFile& file) { file.put_byte(at, kind); });
    for (uint32_t v : {0u, 1u, e, 0x80000000u, 0xFFFFFFFFu})
      add("offsets", item.name + " offset = " + std::to_string(v),
          [=, at = item.at + offsetof(ItemRecord, offset)](BoundReaderFile& file) { file.put_dword(at, v); });
    for (uint32_t v : {0u, 1u, 0x7FFFFFFFu, 0xFFFFFFFFu})
      add("offsets", item.name + " size = " + std::to_string(v),
          [=, at = item.at + offsetof(ItemRecord, size)](BoundReaderFile& file) { file.put_dword(at, v); });
  }

  // Damaged pictures in every place a picture is shown: a page item, a
  // photo item, the start-up picture.
  const std::vector<ItemAt> items = items_of(base);
  // These indexes rest on the order items_of returns. The references stay valid because the vector
  // is not changed afterwards.
  const ItemAt& page_picture = items[0];  // section 0's image item
  const ItemAt& photo_item = items[3];    // section 0 page A's void item
  // The bytes come from a temporary list that ends with the loop, so each closure keeps its own
  // copy. Writing gif = gif also gets round the C++17 rule that a structured binding cannot be
  // captured by its plain name.
  for (const auto& [name, gif] : damaged_gifs()) {
    for (const ItemAt* item : {&page_picture, &photo_item})
      add("pictures", item->name + ": " + name, [at = item->at, gif = gif](BoundReaderFile& file) {
        // The damaged picture is appended and the record pointed at it; the original bytes stay
        // where they are, so no other offset shifts. Offset and size must change together, or the
        // old size would cut or overrun the new bytes.
        file.put_dword(at + offsetof(ItemRecord, offset), file.append(gif));
        file.put_dword(at + offsetof(ItemRecord, size), static_cast<uint32_t>(gif.size()));
      });
    add("pictures", "start-up picture: " + name, [gif = gif](BoundReaderFile& file) {
      file.put_header_dword(offsetof(IssueHeader, startup_picture_offset), file.append(gif));
      file.put_header_dword(offsetof(IssueHeader, startup_picture_size), static_cast<uint32_t>(gif.size()));
    });
  }
  // The real pictures with one byte flipped, at every 5th byte of the first 120.
  const uint32_t gif_at = dword_at(base, page_picture.at + offsetof(ItemRecord, offset));
  // Flipping means inverting all eight bits, so 0x47 becomes 0xB8. The positions 0, 5, up to 115
  // give 24 cases, and the byte is read from the file when the case runs.
  for (uint32_t i = 0; i < 120; i += 5)
    add("pictures", "page picture byte " + std::to_string(i) + " flipped",
        [=](BoundReaderFile& file) { file.put_byte(gif_at + i, static_cast<uint8_t>(~file.byte_at(gif_at + i))); });

  // Fonts that are not fonts, and option strings of every kind.
  const uint32_t font_at = h.font_offset[0];
  const std::vector<std::pair<std::string, Bytes>> not_fonts = {
      {"text", text_bytes("not a font at all, just words\n")},
      {"zeros", Bytes(4000, 0)},
      {"an MZ header only", text_bytes("MZ\x90\x00\x03\x00\x00\x00")},
      {"a GIF", picture(8, 8, 4)},
      {"the font's first 100 bytes", [&] {
         Bytes b;
         for (uint32_t i = 0; i < 100; ++i) b.push_back(base.byte_at(font_at + i));
         return b;
       }()},
      {"the font without its last 1000 bytes", [&] {
         // Written as i + 1000 < size because size - 1000 would wrap round in unsigned arithmetic
         // for a font below 1000 bytes. This way such a font gives no bytes, while one of 1500
         // gives its first 500.
         Bytes b;
         for (uint32_t i = 0; i + 1000 < h.font_size[0]; ++i) b.push_back(base.byte_at(font_at + i));
         return b;
       }()},
  };
  for (const auto& [name, bytes] : not_fonts)
    add("fonts", "font slot 0: " + name, [bytes = bytes](BoundReaderFile& file) {
      // Writing at the start of the arrays reaches slot 0 only; slot 1 keeps its entry.
      file.put_header_dword(offsetof(IssueHeader, font_offset), file.append(bytes));
      file.put_header_dword(offsetof(IssueHeader, font_size), static_cast<uint32_t>(bytes.size()));
    });
  for (uint32_t i = 0; i < 200; i += 8)
    add("fonts", "font byte " + std::to_string(i) + " flipped",
        [=](BoundReaderFile& file) { file.put_byte(font_at + i, static_cast<uint8_t>(~file.byte_at(font_at + i))); });
  const std::string options[] = {"",           "t'",          "t'MS Sans Serif' h99999", "n0",
                                 "n-1",        "n999",        "h0",                      "w32767 h32767",
                                 "b i u s f1", std::string(31, 'h') + std::string(1, '\x7F'),
                                 std::string(32, 'x')};
  for (int slot = 0; slot < 2; ++slot)
    for (const std::string& option : options)
      add("fonts", "font slot " + std::to_string(slot) + " options '" + option + "'", [=](BoundReaderFile& file) {
        // The option strings lie one after the other in fields of equal length, so slot 1 starts
        // kFontOptionsLength bytes after slot 0.
        const size_t field = offsetof(IssueHeader, font_options) + static_cast<size_t>(slot) * kFontOptionsLength;
        // The whole field is written. A shorter option is padded with zeros, so nothing of the old
        // string remains; one that is as long as the field fills it with no closing zero.
        for (size_t i = 0; i < kFontOptionsLength; ++i)
          file.put_byte(file.header_offset() + field + i, i < option.size() ? static_cast<uint8_t>(option[i]) : 0);
      });

  // Texts made of escapes, in a section's text box and in a page's text
  // that opens the text reader.
  for (const auto& [name, bytes] : odd_texts())
    for (const ItemAt* item : {&items[1], &items[5]})
      add("texts", item->name + ": " + name, [at = item->at, bytes = bytes](BoundReaderFile& file) {
        // Only the item's offset and size change. Its kind and box stay, so the reader treats the
        // new bytes as the text it expected there.
        file.put_dword(at + offsetof(ItemRecord, offset), file.append(bytes));
        file.put_dword(at + offsetof(ItemRecord, size), static_cast<uint32_t>(bytes.size()));
      });

  // The file cut short: plainly (the header, which comes last, goes with
  // it), and at every table boundary and inside each table and object, with
  // what the reader needs to get there put back behind the cut.
  for (const auto& [name, at] : std::vector<std::pair<std::string, uint64_t>>{
           {"the header's start", header}, {"inside the header", header + 100}, {"one byte short", end - 1}})
    add("cuts", "cut at " + name + " (" + std::to_string(at) + ")", [at = at](BoundReaderFile& file) { file.cut(at); });
  // A cut at a start loses the whole table or object, one at start + size - 1 only its last byte.
  // The odd additions, 7 and 3, place a cut inside a field or record rather than on a boundary
  // between records.
  std::vector<std::pair<std::string, uint64_t>> cuts = {
      {"the section table's start", uint64_t{h.section_table_offset}},
      {"inside the section table", uint64_t{h.section_table_offset} + sizeof(SectionRecord) + 7},
      {"the section table's end", uint64_t{h.section_table_offset} + sizeof(SectionTable) - 1},
      {"the page table's start", uint64_t{h.page_table_offset}},
      {"inside the page table", uint64_t{h.page_table_offset} + sizeof(PageRecord) * kMaxPages + 3},
      {"the page table's end", uint64_t{h.page_table_offset} + sizeof(PageTable) - 1},
      {"the font's start", uint64_t{h.font_offset[0]}},
      {"inside the font", uint64_t{h.font_offset[0]} + uint64_t{h.font_size[0]} / 2},
      {"the start-up picture's start", uint64_t{h.startup_picture_offset[0]}},
      {"inside the start-up picture", uint64_t{h.startup_picture_offset[0]} + uint64_t{h.startup_picture_size[0]} / 2},
  };
  for (const ItemAt& item : items) {
    const uint32_t offset = dword_at(base, item.at + offsetof(ItemRecord, offset));
    const uint32_t size = dword_at(base, item.at + offsetof(ItemRecord, size));
    cuts.push_back({item.name + "'s record", item.at + 3});
    // Offset 0 marks an item without an object, such as the one of kind "none". Without this check
    // it would add cuts at the very start of the file.
    if (offset != 0) {
      cuts.push_back({item.name + "'s object start", offset});
      cuts.push_back({item.name + "'s object middle", offset + size / 2});
      cuts.push_back({item.name + "'s object end", offset + size - 1});
    }
  }
  // Tables that lay wholly behind the cut are put back too (the header last),
  // so a cut among the objects leaves the tables that point into it.
  auto copy_of = [&](uint64_t at, size_t size) {
    // Copies from base now, because when the closure runs the cut has already removed these bytes
    // from its file.
    Bytes bytes;
    for (uint64_t i = 0; i < size; ++i) bytes.push_back(base.byte_at(at + i));
    return bytes;
  };
  const Bytes page_table = copy_of(h.page_table_offset, sizeof(PageTable));
  const Bytes section_table = copy_of(h.section_table_offset, sizeof(SectionTable));
  const uint64_t header_field = base.stamp_at() + offsetof(StampBlock, header_offset);
  for (const auto& [name, at] : cuts)
    add("cuts", "cut at " + name + " (" + std::to_string(at) + "), the tables behind it put back",
        [=, at = at](BoundReaderFile& file) {
          // Starts from the original header, so whatever is not put back keeps its old offset,
          // which now points behind the cut.
          IssueHeader kept = h;
          // The cut has to come before the appends, since otherwise it would remove them again.
          file.cut(at);
          // A table starting exactly at the cut counts as lost and is put back whole. One that
          // starts before the cut and runs across it stays truncated at its old offset, which is
          // the damage that case is for.
          if (h.page_table_offset >= at) kept.page_table_offset = file.append(page_table);
          if (h.section_table_offset >= at) kept.section_table_offset = file.append(section_table);
          const auto* raw = reinterpret_cast<const uint8_t*>(&kept);
          // The header goes in after its table offsets have been updated, because its bytes are
          // copied at this point. The stamp is then pointed at the new copy; without that the
          // reader would look for the header at its old place.
          file.put_dword(header_field, file.append(Bytes(raw, raw + sizeof kept)));
        });
  return cases;
}
