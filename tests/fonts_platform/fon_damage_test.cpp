// Damaged font libraries: cut short, with wild offsets, with random bytes,
// or changed on disk after registration. Each gives an error or the fonts
// that are still intact, and nothing is read outside the file's bytes (these
// cases also run under AddressSanitizer, on buffers exactly as long as the
// data).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fonts_platform/font_fixtures.h"
#include "platform/fon_file.h"
#include "platform/font_raster.h"
#include "platform/font_vector.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/video.h"
#include "support/machine.h"

namespace {

// Takes intact font libraries, real or written by the fixtures, damages a copy and checks how many
// fonts survive or which error comes back. The bytes go in by two routes: parse_and_use hands them
// straight to the parser and the glyph code, while the file route writes them to disk and goes
// through register_fonts, set_font and out_text. A positive result is a number of fonts and a
// negative one an error, so the loops over fonts do nothing after an error. The font list and the
// current font are global, which is why the file route calls unregister_fonts before it registers
// the next damaged file.
constexpr int kMaxFonts = 8;

class FonDamageTest : public MachineTest {
 protected:
  void SetUp() override {
    // The base set-up comes first; the graphics mode must then be on before a test draws.
    MachineTest::SetUp();
    set_video_mode(kMode640x480);
  }
};

// Every byte code once, for measuring and drawing every glyph.
std::string all_codes() {
  std::string s;
  // Starts at 1 because the string is passed on through c_str(), where a code 0 would end it
  // before the first glyph.
  for (int c = 1; c < 256; ++c) s += static_cast<char>(c);
  return s;
}

// Parses `size` bytes copied into a buffer of exactly that size, then loads,
// measures and draws each font found as set_font would. Returns the result.
int parse_and_use(const uint8_t* data, size_t size, std::vector<FntFont>* found = nullptr) {
  // A size of 0 is allowed, as when a library is cut at 0: the parser then gets a real pointer
  // with no readable byte behind it.
  std::unique_ptr<uint8_t[]> copy(new uint8_t[size]);
  std::copy(data, data + size, copy.get());
  FntFont fonts[kMaxFonts];
  const int result = fon_find_fonts(copy.get(), size, fonts, kMaxFonts);
  static const std::string codes = all_codes();
  // Bounded by the array as well as by the result, so a count above kMaxFonts cannot lead past
  // fonts.
  for (int i = 0; i < result && i < kMaxFonts; ++i) {
    FntFont f = fonts[i];
    // Widened to 64 bits so that the sum cannot wrap: in 32 bits, 0xFFFFFFF0 + 0x20 would come out
    // as 0x10 and pass.
    EXPECT_LE(uint64_t{f.resource_offset} + f.resource_length, size);
    // A font that fon_find_fonts accepted must also pass when its header is read by itself, given
    // just the resource's own bytes.
    EXPECT_EQ(fnt_read_header(copy.get() + f.resource_offset, f.resource_length, &f), kFonOk);
    // Starts left of and above the origin, so drawing has to cope with negative coordinates too.
    move_to(-3, -2);
    if (f.is_vector()) {
      // Loading must come first: the width and draw calls take just the text and work on the font
      // loaded last.
      vector_font_load(copy.get() + f.resource_offset, f, VectorScale{});
      vector_font_width(codes.c_str());
      vector_font_draw(codes.c_str());
    } else {
      raster_font_load(copy.get() + f.resource_offset, f);
      raster_font_width(codes.c_str());
      raster_font_draw(codes.c_str());
    }
    if (found) found->push_back(f);
  }
  return result;
}

bool same_font(const FntFont& a, const FntFont& b) {
  // Cutting the tail off a library moves nothing before the cut, so a font that survives keeps its
  // resource offset. The faces are compared as text, not as addresses.
  return a.resource_offset == b.resource_offset && a.pixel_height == b.pixel_height &&
         a.glyph_bytes == b.glyph_bytes && a.stroke_steps == b.stroke_steps && std::string(a.face) == b.face;
}

// A vector font of 95 glyphs (' '..'~') whose strokes differ from glyph to
// glyph, at a height that takes one-byte or two-byte coordinates.
fonwriter::FontDescription many_strokes(int version, int height) {
  std::vector<fonwriter::StrokeGlyph> glyphs;
  // The remainders vary the shapes and keep points inside the glyph. At height 30, 'A' (65) is 15
  // + 2 = 17 wide and has 65 % 4 = 1 stroke of one point, at (195 % 17, 455 % 30) = (8, 5). The
  // space (32) has 32 % 4 = 0 strokes, so a blank glyph is covered as well.
  for (int code = ' '; code <= '~'; ++code) {
    fonwriter::StrokeGlyph g{height / 2 + code % 7, {}};
    for (int s = 0; s < code % 4; ++s) {
      std::vector<fonwriter::StrokePoint> stroke;
      for (int p = 0; p <= (code + s) % 5; ++p)
        stroke.push_back({(code * 3 + p * 5 + s) % g.width, (code * 7 + p * 11 + s * 3) % height});
      g.strokes.push_back(stroke);
    }
    glyphs.push_back(g);
  }
  fonwriter::FontDescription f = stroke_font("Many", height, height * 3 / 4, ' ', glyphs);
  f.version = version;
  return f;
}

// Written libraries of vector fonts beside raster ones, as damage tests
// start from them.
std::vector<std::vector<uint8_t>> written_vector_libraries() {
  // Between them the two libraries cover both format versions, both coordinate sizes, and a vector
  // font next to a raster one.
  return {fon_bytes({many_strokes(2, 30), metric_font("Raster", 12, 6, true)}),
          fon_bytes({many_strokes(3, 200), many_strokes(3, 20)})};
}

TEST_F(FonDamageTest, CutShortRealFontsGiveAnErrorOrTheirIntactFonts) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> libraries;
  for (const std::string& file : wine_font_files()) libraries.emplace_back(file, read_bytes(wine_font_path(file)));
  // Checked before the written libraries are added; after that the list could not be empty, and a
  // missing folder of real fonts would go unnoticed.
  ASSERT_FALSE(libraries.empty());
  for (const std::vector<uint8_t>& bytes : written_vector_libraries())
    libraries.emplace_back("written vector library " + std::to_string(libraries.size()), bytes);
  for (const auto& [file, bytes] : libraries) {
    SCOPED_TRACE(file);
    std::vector<FntFont> whole;
    // The uncut library must work first, as its fonts are what the cut ones are compared with.
    ASSERT_GT(parse_and_use(bytes.data(), bytes.size(), &whole), 0);
    // 97 is 1 more than a multiple of 16, so successive cuts fall at bytes 0, 1, 2 and so on of a
    // 16-byte unit instead of at the same place in each.
    for (size_t cut = 0; cut < bytes.size(); cut += 97) {
      std::vector<FntFont> left;
      const int result = parse_and_use(bytes.data(), cut, &left);
      if (result < 0) {
        EXPECT_TRUE(result == kFonMalformed || result == kFonNoFonts) << "cut at " << cut;
        continue;
      }
      // The fonts left are some of the whole file's, in the same order.
      size_t j = 0;
      // j is not set back between fonts, which is what checks the order: from A, B, C the fonts A,
      // C pass, but C, A would run j off the end.
      for (const FntFont& f : left) {
        while (j < whole.size() && !same_font(f, whole[j])) ++j;
        ASSERT_LT(j, whole.size()) << "cut at " << cut << ": a font the whole file lacks";
      }
    }
  }
}

// The same through the files the font list reads, down to set_font.
TEST_F(FonDamageTest, CutShortFileRegistersNothingOrWhatIsIntact) {
  const std::string codes = all_codes();
  const std::vector<std::vector<uint8_t>> libraries = {read_bytes(wine_font_path("sserife.fon")),
                                                       written_vector_libraries()[0]};
  for (const std::vector<uint8_t>& bytes : libraries) {
    // An empty library would give the loop below no cuts, and the test would pass without checking
    // a thing.
    ASSERT_FALSE(bytes.empty());
    for (size_t cut = 0; cut < bytes.size(); cut += 97) {
      SCOPED_TRACE("cut at " + std::to_string(cut));
      // Without this, fonts of earlier cuts would stay in the list and "n1" might not mean this
      // file's first font.
      unregister_fonts();
      const std::string file = temp_file({bytes.begin(), bytes.begin() + static_cast<long>(cut)});
      const int count = register_fonts(file.c_str());
      ASSERT_LE(count, 3);
      for (int n = 1; n <= count; ++n) {
        // What register_fonts counted must also load: set_font reads the file again and must
        // answer with the number asked for.
        ASSERT_EQ(set_font(("n" + std::to_string(n)).c_str()), n);
        move_to(0, 0);
        out_text(codes.c_str());
      }
      // Deleted after the last set_font, which still needs the file.
      delete_file(file.c_str());
    }
  }
}

// Two fonts; font 0 has the glyphs 'A'..'C', 4 rows high.
std::vector<fonwriter::FontDescription> two_fonts(int version) {
  // The glyphs are 3, 2 and 4 pixels wide, so a table entry patched for one of them cannot be
  // mistaken for a fixed-width layout.
  fonwriter::FontDescription a =
      rows_font("Alpha", 3, 'A', {{"#.#", ".#.", "#.#", "..."}, {"##", "#.", "##", ".."},
                                  {"####", "#..#", "#..#", "####"}});
  fonwriter::FontDescription b = metric_font("Beta", 12, 6, true);
  // Both fonts get the same version because Places keeps one version for the whole library.
  a.version = b.version = version;
  return {a, b};
}

// Byte positions in an undamaged two-font library, so that a patch can name a field instead of a
// number. entry() finds a glyph's entry in the char table, a two-byte width followed by the offset
// of its bits. For glyph 1 the entry is at 148 + 6 = 154 in version 3, with a four-byte offset at
// 156, and at 118 + 4 = 122 in version 2, with a two-byte offset at 124.
struct Places {
  size_t ne, table, font_info[2], fnt[2];
  int version;
  size_t entry(int font, int i) const {
    return fnt[font] + (version == 3 ? 148 + 6 * static_cast<size_t>(i) : 118 + 4 * static_cast<size_t>(i));
  }
  int offset_size() const { return version == 3 ? 4 : 2; }
};

// Follows the file's own pointers: the field at 0x3C leads to the NE header, and the one at 0x24
// in that header, counted from the header's start, to the resource table. The library must be
// intact, since nothing is checked on the way.
Places places_of(const std::vector<uint8_t>& fon, int version) {
  Places p;
  p.version = version;
  p.ne = get_le(fon, 0x3C, 4);
  p.table = p.ne + get_le(fon, p.ne + 0x24, 2);
  // Resource table: shift, FONTDIR type with its one entry, then FONT.
  for (int k = 0; k < 2; ++k) {
    // 2 bytes of shift, 8 of FONTDIR type header, 12 for its entry and 8 of FONT type header put
    // the first FONT entry at table + 30 and the second at table + 42.
    p.font_info[k] = p.table + 2 + 8 + 12 + 8 + 12 * static_cast<size_t>(k);
    p.fnt[k] = font_resource_offset(fon, k);
  }
  return p;
}

TEST_F(FonDamageTest, WildOffsetsGiveAnErrorOrTheIntactFonts) {
  struct Patch {
    const char* name;
    std::function<void(std::vector<uint8_t>*, const Places&)> apply;
    int result;  // fonts left, or the error
  };
  // For fields at a fixed place in the file. The inner lambda captures by value because it runs
  // after set has returned.
  auto set = [](size_t at_offset, int size, uint32_t value) {
    return [=](std::vector<uint8_t>* f, const Places&) { put_le(f, at_offset, size, value); };
  };
  // The expected result follows from what the damage reaches. A broken header or resource table
  // loses the whole library, damage inside font 0 leaves font 1, and a field the reader can do
  // without leaves both. FONT 1 with too great a length also stays, but its length must then be
  // brought back inside the file, as parse_and_use checks that each font found ends there.
  const Patch patches[] = {
      {"NE offset far past the end", set(0x3C, 4, 0xFFFFFFF0u), kFonMalformed},
      {"NE header running off the end",
       [](std::vector<uint8_t>* f, const Places&) { put_le(f, 0x3C, 4, static_cast<uint32_t>(f->size() - 0x20)); },
       kFonMalformed},
      {"NE offset at the MZ header", set(0x3C, 4, 0), kFonMalformed},
      {"resource table far past the end",
       [](std::vector<uint8_t>* f, const Places& p) { put_le(f, p.ne + 0x24, 2, 0xFFFF); }, kFonMalformed},
      {"resource table at the last byte",
       [](std::vector<uint8_t>* f, const Places& p) {
         // The field counts from the NE header, so this puts the table at byte size - 1, where
         // half of its two-byte shift is already missing.
         put_le(f, p.ne + 0x24, 2, static_cast<uint32_t>(f->size() - p.ne - 1));
       },
       kFonMalformed},
      {"alignment shift 0xFFFF",
       [](std::vector<uint8_t>* f, const Places& p) { put_le(f, p.table, 2, 0xFFFF); }, kFonMalformed},
      {"alignment shift 0", [](std::vector<uint8_t>* f, const Places& p) { put_le(f, p.table, 2, 0); },
       kFonMalformed},
      {"FONT count 0xFFFF",
       [](std::vector<uint8_t>* f, const Places& p) { put_le(f, p.font_info[0] - 6, 2, 0xFFFF); },
       kFonMalformed},
      {"FONT 0 offset past the end",
       [](std::vector<uint8_t>* f, const Places& p) { put_le(f, p.font_info[0], 2, 0xFFFF); }, 1},
      {"FONT 0 length 0",
       [](std::vector<uint8_t>* f, const Places& p) { put_le(f, p.font_info[0] + 2, 2, 0); }, 1},
      {"FONT 1 length past the end of the file",
       [](std::vector<uint8_t>* f, const Places& p) { put_le(f, p.font_info[1] + 2, 2, 0xFFFF); }, 2},
      {"both FONT offsets past the end",
       [](std::vector<uint8_t>* f, const Places& p) {
         // With both fonts gone the result must be an error, not a count of 0.
         put_le(f, p.font_info[0], 2, 0xFFFF);
         put_le(f, p.font_info[1], 2, 0xFFF0);
       },
       kFonMalformed},
      {"dfBitsOffset wild (the char table is what counts)",
       [](std::vector<uint8_t>* f, const Places& p) { put_le(f, p.fnt[0] + 0x71, 4, 0xFFFFFFFFu); }, 2},
      {"glyph offset wild",
       [](std::vector<uint8_t>* f, const Places& p) { put_le(f, p.entry(0, 1) + 2, p.offset_size(), 0xFFFFFFFFu); },
       1},
      {"glyph strips running past the resource",
       [](std::vector<uint8_t>* f, const Places& p) {
         // The resource table gives lengths in 16-byte units, hence the shift by 4.
         const uint32_t end = get_le(*f, p.font_info[0] + 2, 2) << 4;
         // The first byte of the glyph is still inside the resource, but 'C' is 4 pixels wide and
         // 4 rows high and needs 4 bytes. A check of the start alone would let the other 3 be read
         // from beyond the end.
         put_le(f, p.entry(0, 2) + 2, p.offset_size(), end - 1);
       },
       1},
      {"glyph width 0xFFFF",
       [](std::vector<uint8_t>* f, const Places& p) { put_le(f, p.entry(0, 0), 2, 0xFFFF); }, 1},
      {"dfFace wild",
       [](std::vector<uint8_t>* f, const Places& p) { put_le(f, p.fnt[0] + 0x69, 4, 0xFFFFFFFFu); }, 1},
      {"dfFace at the resource end",
       [](std::vector<uint8_t>* f, const Places& p) {
         // The first offset that is out of range: not even the name's closing zero could be there.
         put_le(f, p.fnt[0] + 0x69, 4, get_le(*f, p.font_info[0] + 2, 2) << 4);
       },
       1},
      {"dfPixHeight 0xFFFF",
       [](std::vector<uint8_t>* f, const Places& p) { put_le(f, p.fnt[0] + 0x58, 2, 0xFFFF); }, 1},
      {"dfAscent 0x8000 (no 16-bit metric)",
       [](std::vector<uint8_t>* f, const Places& p) { put_le(f, p.fnt[0] + 0x4A, 2, 0x8000); }, 1},
      {"dfPixHeight 0", [](std::vector<uint8_t>* f, const Places& p) { put_le(f, p.fnt[0] + 0x58, 2, 0); },
       1},
      {"last char before first",
       [](std::vector<uint8_t>* f, const Places& p) { (*f)[p.fnt[0] + 0x60] = 'A' - 1; }, 1},
      {"char table running past the resource",
       [](std::vector<uint8_t>* f, const Places& p) { (*f)[p.fnt[0] + 0x60] = 255; }, 1},
      {"default char wild (falls back to the first char)",
       [](std::vector<uint8_t>* f, const Places& p) { (*f)[p.fnt[0] + 0x61] = 0xFF; }, 2},
  };
  for (int version : {2, 3}) {
    const std::vector<uint8_t> fon = fon_bytes(two_fonts(version));
    const Places places = places_of(fon, version);
    for (const Patch& patch : patches) {
      SCOPED_TRACE("version " + std::to_string(version) + ": " + patch.name);
      // A fresh copy for each patch, so that a result comes from one damage alone.
      std::vector<uint8_t> damaged = fon;
      patch.apply(&damaged, places);
      EXPECT_EQ(parse_and_use(damaged.data(), damaged.size()), patch.result);
      // And through the font list, down to drawing.
      unregister_fonts();
      const std::string file = temp_file(damaged);
      const int count = register_fonts(file.c_str());
      // The same value is expected as from the parser, so an error code must come through
      // register_fonts unchanged.
      EXPECT_EQ(count, patch.result);
      for (int n = 1; n <= count; ++n) {
        ASSERT_EQ(set_font(("n" + std::to_string(n)).c_str()), n);
        move_to(0, 0);
        out_text(all_codes().c_str());
      }
      delete_file(file.c_str());
    }
  }
}

// A vector font ('A'..'C', proportional) and a raster one. Each patch
// damages the vector font, which is then left out: one font remains.
TEST_F(FonDamageTest, WildVectorOffsetsAndCountsLeaveTheVectorFontOut) {
  // Takes the place of the outer Places inside this test. Vector entries are 4 bytes in both
  // versions and hold the stroke offset first and the width second, the reverse of the raster
  // ones. With three glyphs, entry(3) is the closing entry, which says where the strokes of 'C'
  // end.
  struct Places {
    size_t fnt, table, bits, length;
    size_t entry(int i) const { return fnt + table + 4 * static_cast<size_t>(i); }
  };
  using Patch = std::pair<const char*, std::function<void(std::vector<uint8_t>*, const Places&)>>;
  // Here the field is counted from the start of the vector font's resource, not from the start of
  // the file.
  auto set = [](size_t field, int size, uint32_t value) {
    return [=](std::vector<uint8_t>* f, const Places& p) { put_le(f, p.fnt + field, size, value); };
  };
  auto set_entry = [](int i, int field, uint32_t value) {
    return [=](std::vector<uint8_t>* f, const Places& p) { put_le(f, p.entry(i) + static_cast<size_t>(field), 2, value); };
  };
  // A glyph's strokes run from its own offset to that of the next entry, so moving one offset
  // damages the glyphs on both sides of it. If entries 1 and 2 held 12 and 15, "offsets going
  // back" would make entry 2 hold 11, and glyph 1 would end before it starts. The patches that
  // move an offset by a single byte stay well inside the resource, so a range check alone would
  // miss them; the steps themselves have to be followed.
  const Patch patches[] = {
      {"stroke data offset wild", set(0x71, 4, 0xFFFFFFFFu)},
      {"stroke data offset at the resource end",
       [](std::vector<uint8_t>* f, const Places& p) { put_le(f, p.fnt + 0x71, 4, static_cast<uint32_t>(p.length)); }},
      {"a glyph offset wild", set_entry(1, 0, 0xFFFF)},
      {"offsets going back",
       [](std::vector<uint8_t>* f, const Places& p) { put_le(f, p.entry(2), 2, get_le(*f, p.entry(1), 2) - 1); }},
      {"closing offset past the resource", set_entry(3, 0, 0xFFFF)},
      {"a glyph cut inside a step",
       [](std::vector<uint8_t>* f, const Places& p) { put_le(f, p.entry(3), 2, get_le(*f, p.entry(3), 2) - 1); }},
      {"a glyph ending with its next glyph's pen-up marker",
       [](std::vector<uint8_t>* f, const Places& p) { put_le(f, p.entry(1), 2, get_le(*f, p.entry(1), 2) + 1); }},
      {"width 0x8000", set_entry(0, 2, 0x8000)},
      {"dfPixHeight 0", set(0x58, 2, 0)},
      {"dfPixHeight 0x8000", set(0x58, 2, 0x8000)},
      {"last char before first", [](std::vector<uint8_t>* f, const Places& p) { (*f)[p.fnt + 0x60] = 'A' - 1; }},
      {"char table running past the resource",
       [](std::vector<uint8_t>* f, const Places& p) { (*f)[p.fnt + 0x60] = 255; }},
      {"dfFace wild", set(0x69, 4, 0xFFFFFFFFu)},
  };
  // Read as two-byte coordinates, one-byte strokes break off inside a step.
  const Patch two_byte_coordinates = {"dfMaxWidth 200", set(0x5D, 2, 200)};
  for (int version : {2, 3}) {
    for (int height : {10, 200}) {
      // The glyphs differ in kind: 'A' has two strokes, 'B' a single point and 'C' one line. The
      // points fit both heights, so the same shapes are written with either coordinate size.
      fonwriter::FontDescription vector =
          stroke_font("Vector", height, height * 4 / 5, 'A',
                      {{7, {{{0, 9}, {3, 0}, {6, 9}}, {{1, 6}, {5, 6}}}}, {4, {{{2, 3}}}}, {6, {{{5, 1}, {1, 8}}}}});
      vector.version = version;
      const std::vector<uint8_t> fon = fon_bytes({vector, metric_font("Raster", 12, 6, true)});
      Places places;
      places.fnt = font_resource_offset(fon, 0);
      places.table = version == 3 ? 148 : 118;
      places.bits = get_le(fon, places.fnt + 0x71, 4);
      places.length = get_le(fon, places.fnt + 0x02, 4);
      // Both fonts must be found before the damage; otherwise the 1 expected below could have
      // another cause.
      ASSERT_EQ(parse_and_use(fon.data(), fon.size()), 2);
      std::vector<Patch> all(std::begin(patches), std::end(patches));
      // At height 200 the strokes are in two-byte coordinates already, so a greater dfMaxWidth
      // would not change how they are read and the font would stay.
      if (height <= 128) all.push_back(two_byte_coordinates);
      for (const auto& [name, apply] : all) {
        SCOPED_TRACE("version " + std::to_string(version) + ", height " + std::to_string(height) + ": " + name);
        std::vector<uint8_t> damaged = fon;
        apply(&damaged, places);
        EXPECT_EQ(parse_and_use(damaged.data(), damaged.size()), 1);
        unregister_fonts();
        const std::string file = temp_file(damaged);
        ASSERT_EQ(register_fonts(file.c_str()), 1);
        ASSERT_EQ(set_font("n1"), 1);
        FontInfo info;
        get_font_info(&info);
        // The count alone does not tell which font was left out, so the name of the one that
        // remains is checked, and asking for the other by name must find no match.
        EXPECT_STREQ(info.face_name, "Raster");
        EXPECT_EQ(set_font("t'vector'"), kFontNoMatch);
        delete_file(file.c_str());
      }
    }
  }
}

// Random bytes over a real library and a written version 2 one: whatever the
// reader accepts must load and draw within its bytes. Fixed seeds.
TEST_F(FonDamageTest, RandomBytesNeverLeadOutsideTheFile) {
  const std::vector<std::vector<uint8_t>> originals = {read_bytes(wine_font_path("sserife.fon")),
                                                       fon_bytes(two_fonts(2)), written_vector_libraries()[0]};
  for (size_t k = 0; k < originals.size(); ++k) {
    const std::vector<uint8_t>& original = originals[k];
    // Every library has a generator of its own, seeded 1234, 1235 and 1236, so its damage does not
    // depend on how many numbers the others drew. To repeat a failing round, the rounds before it
    // must be drawn too.
    std::mt19937 random(1234 + static_cast<unsigned>(k));
    for (int round = 0; round < 2000; ++round) {
      // Starts from the original again, so damage does not pile up over the 2000 rounds; a round
      // has 1 to 6 changes.
      std::vector<uint8_t> bytes = original;
      const int changes = 1 + static_cast<int>(random() % 6);
      for (int c = 0; c < changes; ++c) {
        // Mostly the headers and tables, where offsets live.
        const size_t span = random() % 4 ? std::min<size_t>(1024, bytes.size()) : bytes.size();
        // Three changes in four fall in the first 1024 bytes, or anywhere in a shorter library.
        // The same position may be drawn twice, and the new value may equal the old one.
        bytes[random() % span] = static_cast<uint8_t>(random());
      }
      const int result = parse_and_use(bytes.data(), bytes.size());
      ASSERT_TRUE(result > 0 || result == kFonMalformed || result == kFonNoFonts) << result;
    }
  }
}

// A registered file that changes on disk is checked again when set_font
// reads it; the current font stays when the new bytes are no good.
TEST_F(FonDamageTest, FileChangedAfterRegistration) {
  const std::vector<uint8_t> good = fon_bytes(two_fonts(3));
  struct Case {
    const char* name;
    std::vector<uint8_t> now;
    int result;
  };
  std::vector<uint8_t> scrambled = good;
  // Everything before the first font resource stays, so the file keeps its length and its resource
  // table. The fonts can still be found and read, and the error is about their format, not about
  // opening the file.
  for (size_t i = places_of(good, 3).fnt[0]; i < scrambled.size(); ++i) scrambled[i] = 0xEE;
  const Case cases[] = {
      {"cut to half", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)}, kFontErrorOpen},
      {"empty", {}, kFontErrorOpen},
      {"fonts overwritten", scrambled, kFontErrorFormat},
      {"unchanged", good, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unregister_fonts();
    // This font is chosen before the file changes, so that there is a current font for a failed
    // set_font to leave alone.
    const std::string keep = temp_fon({metric_font("Keep", 9, 4, false)});
    const std::string file = temp_file(good);
    ASSERT_EQ(register_fonts(keep.c_str()), 1);
    ASSERT_EQ(register_fonts(file.c_str()), 2);
    // register_fonts returned 2 for the new file alone, and that file goes to the front of the
    // list: Alpha is 1, Beta 2, and Keep moves from 1 to 3.
    ASSERT_EQ(set_font("t'keep'"), 3);
    {
      // Rewrites the file under the same name, so the list still points to it. It must be closed
      // before set_font reads it, or the new bytes might still be in the stream's buffer.
      std::FILE* f = std::fopen(file.c_str(), "wb");
      ASSERT_TRUE(f);
      if (!c.now.empty()) std::fwrite(c.now.data(), 1, c.now.size(), f);
      std::fclose(f);
    }
    EXPECT_EQ(set_font("t'alpha'"), c.result);
    FontInfo info;
    get_font_info(&info);
    // Looks at the current font itself: a set_font that returned the right error after replacing
    // part of the old font would be caught here.
    EXPECT_STREQ(info.face_name, c.result > 0 ? "Alpha" : "Keep");
  }
}

}  // namespace
