// Font files the reader cannot register stop it at start-up ("Unable to
// register fonts!  Returned N"): build refuses them with the reader's own
// words, inspect calls the issue unsound, and --allow-broken-fonts builds
// it for an author who means to see exactly that failure.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "object_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian: bytes 34 12 give 0x1234. The checked at() makes an offset past the end throw
// instead of reading beyond the file.
uint16_t word_at(const Bytes& b, size_t at) { return static_cast<uint16_t>(b.at(at) | b.at(at + 1) << 8); }

// Where each FONT resource of a .FON file starts, from its NE resource table.
std::vector<size_t> font_resources(const Bytes& fon) {
  // The header offset is 32 bits wide, put together from two words; widening the high one to
  // size_t first keeps the shift from overflowing an int.
  const size_t ne = word_at(fon, 0x3C) | size_t{word_at(fon, 0x3E)} << 16;
  // The resource table's offset is stored relative to the NE header, not to the start of the file.
  const size_t table = ne + word_at(fon, ne + 0x24);
  // Resource offsets are stored in units of 1 << shift bytes: with a shift of 4, a stored 0x20
  // means byte 0x200.
  const int shift = word_at(fon, table);
  std::vector<size_t> fonts;
  // A type block is 8 bytes and then 12 for each resource, so one with two resources is 32 bytes
  // long; a type id of 0 ends the table. Blocks other than 0x8008 (FONT) are stepped over, as the
  // inner loop's condition fails at once.
  for (size_t type = table + 2; word_at(fon, type) != 0; type += 8 + 12 * word_at(fon, type + 2))
    for (size_t i = 0; word_at(fon, type) == 0x8008 && i < word_at(fon, type + 2); ++i)
      fonts.push_back(size_t{word_at(fon, type + 8 + 12 * i)} << shift);
  return fonts;
}

class BrokenFontsTest : public BindToolTest {};

TEST_F(BrokenFontsTest, RefusedAsTheReaderRefusesThem) {
  const Bytes fon = bytes_of(folder_.path("f.fon"));
  ASSERT_EQ(font_resources(fon).size(), 2u);
  const struct {
    const char* name;
    std::function<Bytes()> make;
  } cases[] = {
      {"a text file", [] { const std::string t = "not a font at all\n"; return Bytes(t.begin(), t.end()); }},
      {"its first 33 bytes", [&] { return Bytes(fon.begin(), fon.begin() + 33); }},
      {"its first half", [&] { return Bytes(fon.begin(), fon.begin() + fon.size() / 2); }},
      {"a last character before the first",
       [&] {
         Bytes b = fon;
         // Bytes 95 and 96 of a font resource hold its first and last character: a first of 32
         // gets a last of 31. Each resource is changed, so no intact one remains.
         for (size_t font : font_resources(fon)) b[font + 96] = static_cast<uint8_t>(b[font + 95] - 1);
         return b;
       }},
      {"no FONT resource", [&] {
         Bytes b = fon;
         const std::string type = std::string("\x08\x80", 2);
         const size_t ne = word_at(fon, 0x3C);
         // The search starts at the resource table, so the same two bytes earlier in the file are
         // not taken for the type id.
         const size_t at = std::string(b.begin(), b.end()).find(type, ne + word_at(fon, ne + 0x24));
         // Turns type 0x8008 into 0x8009 and leaves the table's layout intact. Had the search
         // found nothing, at() would throw.
         b.at(at) = 0x09;
         return b;
       }},
  };
  const std::string manifest = "[[fonts]]\nfile = \"broken.fon\"\noptions = \"t'System' h16\"\n"
                               "[[sections]]\nlabel = \"0=FONTS\"\n[[sections.pages]]\n"
                               "items = [{ kind = \"none\", x = 10, y = 10, width = 40, height = 30 }]\n";
  folder_.write("issue.toml", manifest);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes broken = c.make();
    folder_.write("broken.fon", std::string(broken.begin(), broken.end()));
    ProcessResult r = bind_tool({"build", folder_.path("issue.toml"), "-o", folder_.path("refused")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("issue.toml:1:1: fonts[0].file: 'broken.fon' "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("(--allow-broken-fonts builds it all the same)"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(folder_.path("refused")));

    // From here on r holds the forced build, whose warning is compared with the reader's output
    // below.
    r = bind_tool({"build", folder_.path("issue.toml"), "-o", folder_.path("built"), "--allow-broken-fonts"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("warning: " + folder_.path("issue.toml") + ":1:1: fonts[0].file: 'broken.fon' "),
              std::string::npos)
        << r.err;
    const ProcessResult inspect = bind_tool({"inspect", folder_.path("built")});
    EXPECT_EQ(inspect.status, 1);
    EXPECT_NE(inspect.out.find("\n  font slot 0 "), std::string::npos) << inspect.out;

    // What build and inspect say the reader will say, the reader says.
    const ProcessResult run = folder_.run_reader(folder_.path("built"), "");
    EXPECT_EQ(run.status, 2);
    const size_t said = run.out.find("Unable to register fonts!  Returned ");
    ASSERT_NE(said, std::string::npos) << run.out;
    // The line is taken from the reader's own output, number included, so no expected code is
    // written into the test.
    const std::string line = run.out.substr(said, run.out.find('\n', said) - said);
    EXPECT_NE(r.err.find("\"" + line + "\""), std::string::npos) << line << "\n" << r.err;
    EXPECT_NE(inspect.out.find("\"" + line + "\""), std::string::npos) << line << "\n" << inspect.out;
  }
  // The font as it is builds without a word, and is sound.
  folder_.copy(folder_.path("f.fon"), "broken.fon");
  // Same manifest and file name as in the loop, so only the font's bytes can account for the
  // different outcome.
  const ProcessResult r = bind_tool({"build", folder_.path("issue.toml"), "-o", folder_.path("sound")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(bind_tool({"inspect", folder_.path("sound")}).status, 0);
}

}  // namespace
