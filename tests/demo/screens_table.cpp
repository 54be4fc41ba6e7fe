#include "screens_table.h"

#include <fstream>
#include <set>
#include <sstream>

#include "convert/image.h"
#include "support/e2e.h"
#include "support/png_image.h"

std::vector<ScreenRow> read_screens(const std::string& path) {
  std::vector<ScreenRow> rows;
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    ScreenRow row;
    std::string section, page, letter, reader_page;
    std::getline(fields, row.file, '\t');
    std::getline(fields, row.kind, '\t');
    std::getline(fields, section, '\t');
    std::getline(fields, page, '\t');
    std::getline(fields, letter, '\t');
    std::getline(fields, reader_page, '\t');
    row.section = std::stoi(section);
    row.page = page.empty() ? '-' : page[0];
    row.letter = letter.empty() ? '-' : letter[0];
    row.reader_page = std::stoi(reader_page);
    rows.push_back(row);
  }
  return rows;
}

int distinct_colours(const PngImage& image, int x1, int y1, int x2, int y2) {
  std::set<std::array<uint8_t, 3>> colours;
  for (int y = y1; y <= y2 && y < image.height; ++y)
    for (int x = x1; x <= x2 && x < image.width; ++x) colours.insert(image.rgb(x, y));
  return static_cast<int>(colours.size());
}

std::string missing_reader_screens() {
  static const std::string missing = [] {
    E2eFolder folder;
    convert::RgbImage half_white(8, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 4; ++x) half_white.set(x, y, {255, 255, 255});
    convert::save_png(half_white, folder.path("p.png"));
    std::string words;
    for (int i = 0; i < 60; ++i) words += "word ";
    folder.write("t.txt", words + "\n");
    folder.bind_or_fail(
        "[[fonts]]\nfile = \"" QUIRE_WINE_FONTS_DIR "/sserife.fon\"\noptions = \"t'MS Sans Serif' h13\"\n"
        "[[sections]]\nlabel = \"0\"\n[[sections.pages]]\nrect = [0, 0, 622, 462]\ncolour = 1\nitems = [\n"
        "{ kind = \"void\", file = \"p.png\", x = 20, y = 20, width = 100, height = 60 },\n"
        "{ kind = \"text\", file = \"t.txt\", x = 300, y = 20, width = 200, height = 40 }]\n");
    folder.run_reader("issue", "snap page.png\nkey alt+a\nsnap photo.png\nkey space\nkey alt+b\nsnap reader.png\n");
    PngImage page, photo, reader;
    if (!read_png(folder.path("page.png"), &page) || page.index(200, 300) != 1) return std::string("the page screen");
    if (!read_png(folder.path("photo.png"), &photo) || photo.width != 320) return std::string("the photo viewer");
    if (distinct_colours(photo, 0, 0, 316, 197) < 2) return std::string("picture display");
    if (!read_png(folder.path("reader.png"), &reader) || reader.index(10, 10) != 4) return std::string("the text reader");
    return std::string();
  }();
  return missing;
}
