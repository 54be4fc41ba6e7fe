// Pictures in the real reader, bound by quire-bind and run headless: the
// start-up and farewell pictures on the screen, and the loader's messages.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "container/records.h"
#include "pictures/gif_bytes.h"
#include "support/e2e.h"

namespace {

const std::string kNotice = "quire: a reader for one magazine issue.\n\n";
const std::string kSection =
    "[[sections]]\nlabel = \"0\"\n[[sections.pages]]\n"
    "items = [{ kind = \"none\", x = 10, y = 10, width = 40, height = 30 }]\n";

std::string text_of(const Bytes& b) { return std::string(b.begin(), b.end()); }

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Colours 1..14 of the page colours, never black.
Picture photo(int shift) {
  return make_picture(320, 200, page_colours(), [shift](int x, int y) {
    return 1 + (x / 7 + y / 5 + shift) % 14;
  });
}

// A GIF with a stray zero byte in front of its trailer: the reader shows the
// picture and then waits for a key, so a script can take its snapshot.
Bytes waiting_gif(const Picture& p) {
  Bytes gif = encode_gif(p);
  gif.insert(gif.end() - 1, 0x00);
  return gif;
}

// The colour a register shows for an 8-bit picture colour.
Rgb shown(Rgb c) {
  for (uint8_t& v : c) v = static_cast<uint8_t>(((v >> 2) << 2) | (v >> 6));
  return c;
}

std::string waiting_message(uint32_t offset, uint32_t size) {
  return "Spare terminator block.\nPosition was " + std::to_string(offset) + ", size " +
         std::to_string(static_cast<int16_t>(size)) + "\n";
}

class PicturesE2eTest : public ::testing::Test {
 protected:
  E2eFolder folder_;
};

TEST_F(PicturesE2eTest, StartupAndFarewellPicturesAreShown) {
  const Picture start = photo(0), bye = photo(5);
  folder_.write("start.gif", text_of(waiting_gif(start)));
  folder_.write("bye.gif", text_of(waiting_gif(bye)));
  const std::string reader = folder_.bind_or_fail(
      "startup_pictures = [\"start.gif\"]\nfarewell_pictures = [\"bye.gif\"]\n" + kSection);
  const IssueHeader header = BoundReaderFile(reader).header();
  const ProcessResult r =
      folder_.run_reader(reader, "snap start.png\nkey a\nkey esc\nsnap bye.png\nkey a\n");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, kNotice +
                       waiting_message(header.startup_picture_offset[0], header.startup_picture_size[0]) +
                       waiting_message(header.farewell_picture_offset[0], header.farewell_picture_size[0]));
  const std::pair<const char*, const Picture*> shots[] = {{"start.png", &start}, {"bye.png", &bye}};
  for (const auto& [name, picture] : shots) {
    SCOPED_TRACE(name);
    const PngImage shot = folder_.snapshot(name);
    ASSERT_EQ(shot.width, 320);
    ASSERT_EQ(shot.height, 200);
    // Columns 0..316 and rows 0..197 are painted, the rest stays black.
    int painted = 0, black = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        const bool inside = x <= 316 && y <= 197;
        const bool is_black = shot.rgb(x, y) == Rgb{0, 0, 0};
        painted += inside && !is_black;
        black += !inside && is_black;
      }
    EXPECT_EQ(painted, 317 * 198);
    EXPECT_EQ(black, 320 * 200 - 317 * 198);
    // Target (0, 0) shows source (0, 1), target (1, 0) source (2, 1).
    EXPECT_EQ(shot.rgb(0, 0), shown(picture->colours[picture->at(0, 1)]));
    EXPECT_EQ(shot.rgb(1, 0), shown(picture->colours[picture->at(2, 1)]));
  }
}

// Each message where the picture's own bytes decide it, the damaged picture
// being the start-up picture; the run goes on to the page, and Esc ends it.
// (A picture cut short reads on into whatever the issue holds behind it, so
// those cases are left to the loader's own tests.)
TEST_F(PicturesE2eTest, LoaderMessagesAndTheRunGoesOn) {
  const Bytes header = gif_header_bytes(2, 2, 1, page_colours());
  CodeWriter codes;
  codes.put(4, 3).put(1, 3).put(2, 3).put(1, 3).put(2, 4).put(5, 4);
  const Bytes image = image_block(2, 2, 2, codes.bytes());
  const Bytes trailer = {0x3B};
  Bytes renamed = header + image + trailer;
  renamed[1] = 'I', renamed[2] = 'B';
  const struct {
    const char* name;
    Bytes gif;
    std::string message;
  } cases[] = {
      {"a sound picture", header + image + trailer, ""},
      {"signature GIB", renamed, "Missing string 'gif'\n"},
      {"unknown extension", header + Bytes{0x21, 0x02, 1, 9, 0} + image + trailer,
       "Error?  Unrecognized extension 2.\n"},
      {"unknown block introducer", header + Bytes{0x99} + image + trailer,
       "Unrecognized primary 153\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    folder_.write("start.gif", text_of(c.gif));
    const std::string reader = folder_.bind_or_fail("startup_pictures = [\"start.gif\"]\n" + kSection);
    const ProcessResult r = folder_.run_reader(reader, "snap page.png\nkey esc\n");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, kNotice + c.message);
    EXPECT_EQ(folder_.snapshot("page.png").width, 640);  // the page came up
  }
}

TEST_F(PicturesE2eTest, AFailedSeekEndsTheRun) {
  folder_.write("start.gif", text_of(encode_gif(photo(0))));
  const std::string reader = folder_.bind_or_fail("startup_pictures = [\"start.gif\"]\n" + kSection);
  BoundReaderFile file(reader);
  file.put_header_dword(offsetof(IssueHeader, startup_picture_offset), 0x80000000u);
  file.save();
  const ProcessResult r = folder_.run_reader(reader, "key esc\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, kNotice + "Unpack Error!  Can't seek in program file!\n");
}

}  // namespace
