// Writes the seeds that the committed fuzz corpora started from, all of our
// own making, into OUT/<harness>/: make_fuzz_seeds OUT.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fonwriter/fon_writer.h"
#include "fuzz_objects.h"
#include "layout.h"
#include "manifest.h"

namespace fs = std::filesystem;
using fuzz_objects::Bytes;

namespace {

// Set by main before the first seed is written; both seed functions rely on it.
fs::path out_folder;

// Makes the harness's folder when needed, and replaces a seed of the same name from an earlier
// run.
void seed(const std::string& harness, const std::string& name, const Bytes& bytes) {
  fs::create_directories(out_folder / harness);
  std::ofstream(out_folder / harness / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void seed(const std::string& harness, const std::string& name, const std::string& text) {
  seed(harness, name, Bytes(text.begin(), text.end()));
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Sixteen bits, low byte first: 600 becomes 58 02 in hex, and -1 becomes FF FF.
Bytes word(int value) { return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)}; }

// Always 32 bytes, padded with zeros or cut, so that whatever follows the slots in a seed stays at
// a fixed offset.
Bytes options(const std::string& text) {
  Bytes bytes(text.begin(), text.end());
  bytes.resize(32, 0);
  return bytes;
}

// Issue data laid out behind reader_fuzz's 64-byte stand-in image.
Bytes issue_data(const std::string& manifest, const std::string& folder) {
  IssueOutline outline;
  std::string error;
  std::vector<std::string> warnings;
  IssueLayout layout;
  // The layout is tried only when the manifest was parsed. Either failure ends the whole program,
  // since a seed without its issue data would be of no use.
  if (!parse_manifest(manifest, folder + "/issue.toml", &outline, &error, &warnings) ||
      !lay_out_issue(outline, 64, &layout, &error)) {
    std::fprintf(stderr, "make_fuzz_seeds: %s\n", error.c_str());
    std::exit(1);
  }
  return layout.data;
}

// reader_fuzz's steps: kind bytes index its key table (0..6 digits, 7..22
// letters, 23..38 Alt with a letter, 39 pgdn, 40 pgup, 41 home, 42 end, 43
// esc, 44 space), 48..55 click rows; the second byte is a click's column.
const std::vector<Bytes> kStepSets = {
    {1, 0, 8, 0, 7, 0, 23, 0, 44, 0, 24, 0, 25, 0, 43, 0},
    {25, 0, 39, 0, 42, 0, 41, 0, 40, 0, 43, 0, 0, 0, 43, 0},
    {55, 8, 55, 60, 48, 20, 53, 250, 49, 100, 51, 252, 55, 30, 43, 0},
};

// Three manifests with three step sets each give seed-0 to seed-8. Every step set is 16 bytes
// long, so the issue data begins at the same offset in all of them; the seed itself does not
// record that length.
void reader_seeds(const std::string& folder) {
  int n = 0;
  for (const std::string& manifest : fuzz_objects::manifests()) {
    const Bytes data = issue_data(manifest, folder);
    for (const Bytes& steps : kStepSets) seed("reader_fuzz", "seed-" + std::to_string(n++), steps + data);
  }
}

// Each seed is 14 bytes of numbers, 96 bytes of font slots, the font from offset 110, and then the
// text. The last number is the font's size, which tells where the text starts; it has 16 bits, so
// the font must stay below 65,536 bytes. The second box reaches past a 640 x 480 screen, and the
// third is tiny with a letter value of -1.
void text_seeds() {
  const Bytes font = fuzz_objects::fon();
  const Bytes slots = options("t'Small' h6") + options("t'MS Sans Serif' h13") + options("n1");
  const struct {
    int x, y, width, height, line, letter, words;
  } boxes[] = {{20, 20, 200, 40, 10, 0, 40}, {600, 470, 100, 30, 6, 15, 400}, {0, 0, 5, 5, 0, -1, 3}};
  int n = 0;
  for (const auto& b : boxes) {
    const Bytes header = word(b.x) + word(b.y) + word(b.width) + word(b.height) + word(b.line) +
                         word(b.letter) + word(static_cast<int>(font.size()));
    seed("text_fuzz", "seed-" + std::to_string(n++), header + slots + font + fuzz_objects::text_object(b.words));
  }
}

// Each glyph is a width and a list of strokes, one glyph for each code from first_char to
// last_char. The A is a peak with a crossbar, its feet at y 10 to match the ascent; the B is a
// closed triangle.
Bytes vector_fon() {
  fonwriter::FontDescription font;
  font.kind = fonwriter::FontKind::kVector;
  font.face = "Strokes";
  font.pixel_height = 12;
  font.ascent = 10;
  font.first_char = 'A';
  font.last_char = 'B';
  font.stroke_glyphs = {{8, {{{0, 10}, {4, 0}, {8, 10}}, {{2, 5}, {6, 5}}}}, {7, {{{0, 0}, {0, 10}, {6, 5}, {0, 0}}}}};
  Bytes bytes;
  std::string error;
  fonwriter::build_fon({"", {font}}, &bytes, &error);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds OUT\n");
    return 2;
  }
  out_folder = argv[1];
  std::string pattern = (std::filesystem::temp_directory_path() / "quire-fuzz-seeds-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  const std::string objects = pattern;
  // The manifests name files in this folder, so it has to be filled before reader_seeds lays them
  // out, and is removed only at the end.
  fuzz_objects::write_object_folder(objects);

  reader_seeds(objects);
  text_seeds();
  seed("fon_fuzz", "seed-raster", fuzz_objects::fon());
  seed("fon_fuzz", "seed-vector", vector_fon());
  const Bytes gifs[] = {fuzz_objects::gif(12, 9, 16), fuzz_objects::gif(64, 40, 256), fuzz_objects::gif(1, 1, 2),
                        fuzz_objects::gif(33, 17, 4)};
  // gif_fuzz takes the first byte modulo 8: 0 to 6 pick a page rectangle and 7 shows the picture
  // as a photo. Each of the four GIFs is used twice, so the photo seed gets the 33 x 17 one.
  for (int choice = 0; choice < 8; ++choice)
    seed("gif_fuzz", "seed-" + std::to_string(choice), Bytes{static_cast<uint8_t>(choice)} + gifs[choice % 4]);
  seed("script_fuzz", "seed-0",
       "# every command\nkey a\nkey alt+f\nkey ctrl+alt+del\nkey shift+tab\ntype Hello, world!\n"
       "move 10 20\ndown\nup right\nclick 30 40 middle\nwait 250\nsnap x.png\nquit\n");
  int n = 0;
  for (const std::string& manifest : fuzz_objects::manifests()) seed("manifest_fuzz", "seed-" + std::to_string(n++), manifest);
  seed("markup_fuzz", "seed-0", "\x21" + fuzz_objects::markup());
  seed("bdf_fuzz", "seed-0", fuzz_objects::bdf());
  const Bytes pictures[] = {fuzz_objects::png(7, 5), fuzz_objects::jpeg(16, 8), fuzz_objects::pnm(3, 2),
                            fuzz_objects::gif(12, 9, 16)};
  // Five leading bytes come before the picture. Each format appears under two values of the first
  // byte, the PNG under 0 and 4, for example.
  for (int choice = 0; choice < 8; ++choice)
    seed("picture_fuzz", "seed-" + std::to_string(choice),
         Bytes{static_cast<uint8_t>(choice), 2, 10, 20, 15} + pictures[choice % 4]);
  fs::remove_all(objects);
  return 0;
}
