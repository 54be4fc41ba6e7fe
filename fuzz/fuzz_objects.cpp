/*
 * Makes small pictures, fonts, texts and manifests in memory for the fuzz harnesses and their
 * seeds. The PNG, JPEG and PNM pictures share one gradient, and the .FON is compiled from the BDF
 * text next to it. write_object_folder stores a set of these objects under fixed names, and
 * manifests() refers to them by those names, so a file renamed in one has to be renamed in the
 * other.
 */
#include "fuzz_objects.h"

#include <stb_image_write.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "convert/bdf.h"
#include "convert/gif_file.h"
#include "convert/image.h"

namespace fuzz_objects {

namespace {

// Red grows with x and green with y, while blue stays at 90. The division rounds down and stops
// short of 255: a width of 4 gives the reds 0, 63, 127 and 191.
convert::RgbImage gradient(int width, int height) {
  convert::RgbImage image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.set(x, y, {static_cast<uint8_t>(x * 255 / width), static_cast<uint8_t>(y * 255 / height), 90});
  return image;
}

Bytes read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// Callback for the JPEG writer, which may hand over its output in several pieces; each is added to
// the end of the Bytes that context points to.
void append(void* context, void* data, int size) {
  auto* out = static_cast<Bytes*>(context);
  out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

}  // namespace

// colours must be at least 1 for the remainder, and at most 256 for an index to fit its byte. With
// 4 colours, the pixel at x 3, y 1 gets index (3 + 2) mod 4 = 1. The casts in the table wrap, so
// entry 7 has red 259 - 256 = 3.
Bytes gif(int width, int height, int colours) {
  std::vector<uint8_t> indexes;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) indexes.push_back(static_cast<uint8_t>((x + 2 * y) % colours));
  std::vector<convert::Rgb> table;
  for (int i = 0; i < colours; ++i)
    table.push_back({static_cast<uint8_t>(i * 37), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 11)});
  return convert::write_gif(width, height, indexes, table);
}

// save_png writes to a path, so the picture goes through a temporary file. mkstemp creates it and
// puts the final name into the string; the descriptor is closed at once because the file is
// written and read back by name.
Bytes png(int width, int height) {
  std::string name = (std::filesystem::temp_directory_path() / "quire-fuzz-png-XXXXXX").string();
  const int fd = mkstemp(name.data());
  if (fd >= 0) close(fd);
  convert::save_png(gradient(width, height), name);
  Bytes bytes = read_bytes(name);
  std::remove(name.c_str());
  return bytes;
}

Bytes jpeg(int width, int height) {
  const convert::RgbImage image = gradient(width, height);
  Bytes bytes;
  stbi_write_jpg_to_func(append, &bytes, width, height, 3, image.pixels.data(), 80);
  return bytes;
}

// A text header followed directly by the raw RGB bytes. A 3 x 2 picture takes 11 bytes of header
// and 18 of pixels.
Bytes pnm(int width, int height) {
  const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  Bytes bytes(header.begin(), header.end());
  const convert::RgbImage image = gradient(width, height);
  bytes.insert(bytes.end(), image.pixels.begin(), image.pixels.end());
  return bytes;
}

// The counts after STARTPROPERTIES and CHARS must follow any change to the entries below them.
// Each BITMAP line is one row in hex, leftmost pixel in the highest bit: the A begins 40, A0, E0,
// which is .#., #.#, ###. The g is placed one pixel below the baseline, hence the descent of 1.
std::string bdf() {
  return "STARTFONT 2.1\nFONT -quire-small-medium-r-normal--6-60-75-75-c-40-iso8859-1\n"
         "SIZE 6 75 75\nFONTBOUNDINGBOX 4 6 0 -1\n"
         "STARTPROPERTIES 3\nFAMILY_NAME \"Small\"\nFONT_ASCENT 5\nFONT_DESCENT 1\nENDPROPERTIES\n"
         "CHARS 4\n"
         "STARTCHAR space\nENCODING 32\nSWIDTH 666 0\nDWIDTH 4 0\nBBX 1 1 0 0\nBITMAP\n00\nENDCHAR\n"
         "STARTCHAR A\nENCODING 65\nSWIDTH 666 0\nDWIDTH 4 0\nBBX 3 5 0 0\nBITMAP\n40\nA0\nE0\nA0\nA0\nENDCHAR\n"
         "STARTCHAR W\nENCODING 87\nSWIDTH 666 0\nDWIDTH 4 0\nBBX 3 5 0 0\nBITMAP\nA0\nA0\nE0\nE0\nA0\nENDCHAR\n"
         "STARTCHAR g\nENCODING 103\nSWIDTH 666 0\nDWIDTH 4 0\nBBX 3 5 0 -1\nBITMAP\n60\nA0\n60\n20\nC0\nENDCHAR\n"
         "ENDFONT\n";
}

Bytes fon() { return convert::compile_bdf(bdf(), "small.bdf"); }

std::string markup() {
  return "{paper lightgrey}{font 0}{ink blue}  An indented paragraph of words, one\n"
         "sentence ends here.  Another {ink red}in red{/ink} and {font 1}another font{/font}.\\\n"
         "\n"
         "Braces {{ and }} and a tab\there.\n";
}

// The word uses only letters that bdf() has glyphs for. Every seventh word ends in 0x0D, the
// others in 0x00, and escapes of three bytes are strewn in at intervals of 11 and 13 words. For 40
// words that makes 9 bytes of opening escapes, 200 of words, and 4 + 3 more escapes, 230 bytes in
// all.
Bytes text_object(int words) {
  Bytes text = {0xFE, 0x01, 0x00, 0xFE, 0x02, 0x01, 0xFE, 0x03, 0x0F};
  const std::string word = "AWgA";
  for (int i = 0; i < words; ++i) {
    text.insert(text.end(), word.begin(), word.end());
    text.push_back(i % 7 == 6 ? 0x0D : 0x00);
    if (i % 11 == 5) text.insert(text.end(), {0xFE, 0x02, static_cast<uint8_t>(i % 16)});
    if (i % 13 == 8) text.insert(text.end(), {0xFE, 0x01, static_cast<uint8_t>(i % 2)});
  }
  return text;
}

// The folder must already exist, since opening a file for writing does not create it.
void write_object_folder(const std::string& folder) {
  write_bytes(folder + "/a.gif", gif(12, 9, 16));
  write_bytes(folder + "/p.png", png(5, 4));
  write_bytes(folder + "/j.jpg", jpeg(8, 8));
  const std::string text = markup(), font = bdf();
  write_bytes(folder + "/t.txt", Bytes(text.begin(), text.end()));
  write_bytes(folder + "/f.bdf", Bytes(font.begin(), font.end()));
  write_bytes(folder + "/raw.qtext", text_object(40));
}

// The first manifest has every item kind, pictures for start and end, and an image reaching past
// both sides of a 640-pixel screen. The second is a minimal one without fonts or files, and the
// third is a page with just the raw text object. In the first, the picture lists have to stand
// before the fonts: in TOML, a key after a [[fonts]] header would belong to that font.
std::vector<std::string> manifests() {
  const std::string fonts =
      "[[fonts]]\nfile = \"f.bdf\"\noptions = \"t'Small' h6\"\n"
      "[[fonts]]\noptions = \"n1\"\n";
  return {
      // Photos are GIFs, kept as they are: converting one to the full
      // screen costs a thousand times what reading the manifest does.
      "startup_pictures = [\"a.gif\"]\nfarewell_pictures = [\"a.gif\"]\n" + fonts +
          "[[sections]]\nlabel = \"0=ONE\"\nrect = [0, 0, 622, 462]\ncolour = 7\n"
          "items = [{ kind = \"text\", file = \"t.txt\", x = 5, y = 5, width = 200, height = 20 }]\n"
          "[[sections.pages]]\nrect = [10, 40, 600, 450]\ncolour = 15\n"
          "items = [{ kind = \"image\", file = \"a.gif\", x = 20, y = 50, width = 40, height = 30 },\n"
          "  { kind = \"void\", file = \"a.gif\", x = 100, y = 50, width = 60, height = 40 },\n"
          "  { kind = \"image\", file = \"j.jpg\", x = 300, y = 300, width = 30, height = 20 },\n"
          "  { kind = \"text\", file = \"raw.qtext\", x = 200, y = 50, width = 120, height = 30 },\n"
          "  { kind = \"none\", x = 400, y = 50, width = 40, height = 30 }]\n"
          "[[sections.pages]]\n"
          "items = [{ kind = \"image\", file = \"p.png\", x = -5, y = 0, width = 700, height = 10 }]\n"
          "[[sections]]\nlabel = \"1=TWO\"\n[[sections.pages]]\n"
          "items = [{ kind = \"void\", file = \"a.gif\", x = 1, y = 1, width = 3, height = 3 }]\n",
      "[[sections]]\nlabel = \"0\"\n[[sections.pages]]\n"
      "items = [{ kind = \"none\", x = 10, y = 10, width = 40, height = 30 }]\n",
      fonts +
          "[[sections]]\nlabel = \"0=TEXT\"\n[[sections.pages]]\n"
          "items = [{ kind = \"text\", file = \"raw.qtext\", x = 20, y = 20, width = 100, height = 14 }]\n",
  };
}

}  // namespace fuzz_objects
