// The screens.tsv that quire-bind render writes, read back.
#pragma once

#include <string>
#include <vector>

struct ScreenRow {
  std::string file, kind;
  int section = -1;
  char page = '-', letter = '-';
  int reader_page = 0;
};

// Empty when the file cannot be read; the header line is skipped.
std::vector<ScreenRow> read_screens(const std::string& path);

// Distinct palette indexes in a rectangle of a snapshot (both corners in).
struct PngImage;
int distinct_colours(const PngImage& image, int x1, int y1, int x2, int y2);
