/*
 * Turns the tab-separated list of rendered screens into rows, and counts the colours in part of a
 * snapshot, so that tests can compare what was drawn with what the issue holds.
 */
#include "screens_table.h"

#include <fstream>
#include <set>
#include <sstream>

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
    // std::stoi throws on an empty field, so section and reader_page must hold numbers, while page
    // and letter may be empty and become '-'.
    row.section = std::stoi(section);
    row.page = page.empty() ? '-' : page[0];
    row.letter = letter.empty() ? '-' : letter[0];
    row.reader_page = std::stoi(reader_page);
    rows.push_back(row);
  }
  return rows;
}

// Equal RGB values count once. The far corner may lie outside the image, but x1 and y1 must not be
// negative.
int distinct_colours(const PngImage& image, int x1, int y1, int x2, int y2) {
  std::set<std::array<uint8_t, 3>> colours;
  for (int y = y1; y <= y2 && y < image.height; ++y)
    for (int x = x1; x <= x2 && x < image.width; ++x) colours.insert(image.rgb(x, y));
  return static_cast<int>(colours.size());
}
