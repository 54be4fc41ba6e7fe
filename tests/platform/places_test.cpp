// Places as links and resume name them, and what is said on getting there.
#include "host/common/places.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Places, NamesReadAndWritten) {
  struct Case {
    const char* text;
    // Section, page, item button and text page, the last three counted from 0, with -1 for a
    // missing page or button: "0A-p12" is {0, 0, 15, 11}.
    Place place;
    // Differs from text where the spelling is loose: page letters come back upper case, button
    // letters lower case, and a text page of 1 is dropped, so "5a-A1" gives "5A-a".
    const char* written;
  } cases[] = {
      {"4", {4, -1, -1, 0}, "4"},         {"4B", {4, 1, -1, 0}, "4B"},
      {"4b", {4, 1, -1, 0}, "4B"},        {"4B-c", {4, 1, 2, 0}, "4B-c"},
      {"5A-a7", {5, 0, 0, 6}, "5A-a7"},   {"5a-A1", {5, 0, 0, 0}, "5A-a"},
      {"3Q", {3, 16, -1, 0}, "3Q"},       {"0A-p12", {0, 0, 15, 11}, "0A-p12"},
  };
  for (const Case& c : cases) {
    Place p;
    ASSERT_TRUE(parse_place(c.text, &p)) << c.text;
    EXPECT_EQ(p, c.place) << c.text;
    EXPECT_EQ(format_place(p), c.written);
  }
  // Near misses of the accepted forms: '[' follows 'Z' in ASCII, q comes just after the accepted
  // p, and the last number overflows 32 bits.
  for (const char* bad : {"", "7", "x", "4-a", "4B-", "4B-q", "4B-a0", "4B-a07", "4B-a1x",
                          "4B-a-1", "4Bc", "44", "4B-ab", "4[", "5A-a99999999999"}) {
    Place p;
    EXPECT_FALSE(parse_place(bad, &p)) << bad;
  }
}

TEST(Places, WhereTheReaderStandsAndWhatIsSaid) {
  ReaderPlace r;
  r.section = 4, r.page = 1, r.section_count = 7;
  std::strcpy(r.label[4], "4=GALLERY");
  EXPECT_EQ(format_place(place_of(r)), "4B");
  EXPECT_EQ(place_announcement(r), "Section 4, GALLERY, page B");
  std::strcpy(r.label[4], "Caf\xE9");  // drawn in an ANSI font
  EXPECT_EQ(place_announcement(r), "Section 4, Caf\xC3\xA9, page B");
  r.label[4][0] = '\0';
  EXPECT_EQ(place_announcement(r), "Section 4, page B");

  r.viewer = PlaceViewer::kTextReader, r.item_button = 0, r.text_page = 2, r.text_page_count = 12;
  EXPECT_EQ(format_place(place_of(r)), "4B-a3");
  EXPECT_EQ(place_announcement(r), "text page 3 of 12");
  // text_page is still 2 here, yet a photo's name carries no page number.
  r.viewer = PlaceViewer::kPhoto, r.item_button = 3;
  EXPECT_EQ(format_place(place_of(r)), "4B-d");
  EXPECT_EQ(place_announcement(r), "photo; any key returns");
}

}  // namespace
