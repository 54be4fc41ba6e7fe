/*
 * Draws explanatory pictures: screen and file layout, records, palette, scaling, keys, the text
 * reader and the bytes of a text. The functions share no state; each starts from paper, paints on
 * it and returns the image. Later shapes cover earlier ones, so the order of calls decides what
 * stays visible. Colours are passed as indices for ega, and box corners are inclusive. Some
 * positions follow width and height, others are fixed pixels, and some side notes are drawn only
 * where the picture is large enough.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "pictures.h"
#include "pixel_font.h"

namespace art {

namespace {

RgbImage paper(int width, int height, int colour = kWhite) {
  RgbImage image(width, height);
  fill(image, 0, 0, width - 1, height - 1, ega(colour));
  return image;
}

// A box with a label centred in it.
void labelled_box(RgbImage& image, int x1, int y1, int x2, int y2, int fill_colour, const std::string& label,
                  int ink = kBlack) {
  fill(image, x1, y1, x2, y2, ega(fill_colour));
  frame(image, x1, y1, x2, y2, ega(kBlack));
  int lines = 1;
  for (char c : label) lines += c == '\n';
  // Centres the block of lines, which are 10 pixels apart: a box from 34 to 78 has its middle at
  // 56, so two lines start at 47 and 57.
  int y = (y1 + y2) / 2 - lines * 5 + 1;
  size_t start = 0;
  for (;;) {
    size_t end = label.find('\n', start);
    draw_text_centred(image, (x1 + x2 + 1) / 2, y, label.substr(start, end - start), ega(ink));
    if (end == std::string::npos) break;
    start = end + 1, y += 10;
  }
}

// A row of byte fields: each with its size in bytes and a label; the byte
// offsets are written above the row.
struct Field {
  int bytes;
  std::string label;
  int colour;
};

void byte_fields(RgbImage& image, int x, int y, int byte_width, int height, const std::vector<Field>& fields) {
  int offset = 0;
  for (const Field& f : fields) {
    // The right edge is also the left edge of the next box, so neighbours share one border line
    // and a byte stays exactly byte_width wide.
    int x2 = x + f.bytes * byte_width;
    labelled_box(image, x, y, x2, y + height, f.colour, f.label);
    // Short ticks at the bottom mark the bytes inside a field; a field of 1 byte gets none.
    for (int b = 1; b < f.bytes; ++b) fill(image, x + b * byte_width, y + height - 3, x + b * byte_width, y + height, ega(kBlack));
    draw_text(image, x + 1, y - 10, std::to_string(offset), ega(kDarkGrey));
    offset += f.bytes, x = x2;
  }
  // After the loop offset is the record's size, written at the right end: 2 + 20 + 4 + 4 + 4 gives
  // 34 for the stamp.
  draw_text(image, x + 1, y - 10, std::to_string(offset), ega(kDarkGrey));
}

}  // namespace

RgbImage screen_diagram(int width, int height) {
  RgbImage image = paper(width, height, kLightGrey);
  // The 640x480 screen at half size, from (8, 8).
  const int ox = 8, oy = 8;
  // Maps a screen column to the picture: 639 becomes 8 + 319 = 327. Halving drops the remainder,
  // so 622 and 623 both land on 319.
  auto sx = [&](int x) { return ox + x / 2; };
  auto sy = [&](int y) { return oy + y / 2; };
  fill(image, sx(0), sy(0), sx(622), sy(462), ega(kBlue));
  // The grey bars come after the blue area because they share a row and a column with it: sy(462)
  // and sy(463) are both 239. Drawn earlier, the bars would lose that line.
  fill(image, sx(0), sy(463), sx(639), sy(479), ega(kLightGrey));
  fill(image, sx(623), sy(0), sx(639), sy(479), ega(kLightGrey));
  frame(image, sx(0) - 1, sy(0) - 1, sx(639) + 1, sy(479) + 1, ega(kBlack));
  for (int i = 0; i < 7; ++i) {
    int x = 28 + 84 * i;
    fill(image, sx(x - 4), sy(465), sx(x + 75), sy(477), ega(i == 0 ? kWhite : kLightGrey));
    frame(image, sx(x - 4), sy(465), sx(x + 75), sy(477), ega(kDarkGrey));
    draw_text(image, sx(x) + 2, sy(465) - 1, std::to_string(i), ega(kBlack));
  }
  fill(image, sx(0), sy(463), sx(622), sy(463), ega(kWhite));
  for (int i = 0; i < 6; ++i) {
    int y = 38 + 20 * i;
    // A tab spans 22 screen rows at a step of 20, so each tab after the first covers the bottom
    // edge of the one above.
    fill(image, sx(625), sy(y - 16), sx(637), sy(y + 6), ega(i == 0 ? kWhite : kLightGrey));
    frame(image, sx(625), sy(y - 16), sx(637), sy(y + 6), ega(kDarkGrey));
    draw_text(image, sx(627), sy(y - 14), std::string(1, static_cast<char>('A' + i)), ega(kBlack));
  }
  fill(image, sx(623), sy(0), sx(623), sy(462), ega(kWhite));
  // The page's own rectangle and two items inside the content area.
  fill(image, sx(40), sy(40), sx(580), sy(420), ega(kWhite));
  labelled_box(image, sx(70), sy(80), sx(290), sy(250), kLightCyan, "picture");
  labelled_box(image, sx(320), sy(80), sx(550), sy(380), kYellow, "text box");
  // Kept one pixel inside the box at the sides and ending above its last row, so the frame drawn
  // before stays whole.
  fill(image, sx(320) + 1, sy(366), sx(550) - 1, sy(379), ega(kLightGrey));
  draw_text(image, sx(320) + 3, sy(366) + 1, "Alt-A=More", ega(kBlack));
  labelled_box(image, sx(70), sy(290), sx(290), sy(380), kLightGrey, "photo");
  draw_text(image, sx(0) + 4, sy(430), "content area 623 x 463", ega(kWhite));
  // Notes to the right of and below the small screen.
  int nx = sx(639) + 12;
  if (nx < width - 10) {
    draw_text(image, nx, sy(10), "page tabs", ega(kBlack));
    draw_text(image, nx, sy(10) + 10, "A to W", ega(kBlack));
    draw_text(image, nx, sy(200), "sections:", ega(kBlack));
    draw_text(image, nx, sy(200) + 10, "tabs 0..6", ega(kBlack));
    draw_text(image, nx, sy(200) + 20, "below", ega(kBlack));
  }
  return image;
}

RgbImage file_diagram(int width, int height) {
  RgbImage image = paper(width, height);
  struct Block {
    int weight;
    const char* label;
    int colour;
  } blocks[] = {
      {110, "reader\nprogram", kLightGrey}, {55, "fonts", kLightGreen},  {62, "start-up\nfarewell", kLightMagenta},
      {110, "pictures\nand texts", kLightCyan}, {52, "item\ntables", kYellow}, {52, "page\ntable", kLightRed},
      {56, "section\ntable", kLightBlue},  {50, "header", kBrown},
  };
  int total = 0;
  for (const Block& b : blocks) total += b.weight;
  const int top = 34, bottom = 78, left = 4, right = width - 6;
  int x = left;
  // Left edges in block order, used below to aim lines by index: 1 fonts, 2 start-up, 5 page
  // table, 6 section table, 7 header. Moving a block means changing those numbers.
  std::vector<int> starts;
  for (const Block& b : blocks) {
    // A weight is a share of the width: at width 557 the span equals the total of 547, so a weight
    // of 110 takes 110 pixels. At other widths remainders are dropped, and the last block may end
    // a little before right.
    int x2 = x + (right - left) * b.weight / total;
    starts.push_back(x);
    labelled_box(image, x, top, x2, bottom, b.colour, b.label, b.colour == kBrown ? kWhite : kBlack);
    x = x2;
  }
  // A ninth entry, so that the header too has an end to take its middle from.
  starts.push_back(right);
  // The stamp block inside the program, pointing at the header.
  int stamp_x = starts[0] + 60;
  fill(image, stamp_x, top + 30, stamp_x + 24, top + 40, ega(kRed));
  draw_text(image, stamp_x + 1, top + 31, "stamp", ega(kWhite));
  int header_x = (starts[7] + starts[8]) / 2;
  line(image, stamp_x + 12, top - 1, stamp_x + 12, 14, ega(kRed));
  line(image, stamp_x + 12, 14, header_x, 14, ega(kRed));
  arrow(image, header_x, 14, header_x, top - 2, ega(kRed));
  draw_text(image, stamp_x + 20, 4, "header offset, checked by the stamp checksum", ega(kRed));
  // The header pointing back at the two tables and the fonts.
  int y = bottom + 10;
  // Page table, section table, fonts: a run of its own for each, at y 88, 96 and 104, keeps the
  // horizontal lines apart. The stem from the header is redrawn longer each time.
  for (int target : {5, 6, 1}) {
    int tx = (starts[static_cast<size_t>(target)] + starts[static_cast<size_t>(target) + 1]) / 2;
    line(image, header_x, bottom + 1, header_x, y, ega(kBlue));
    line(image, header_x, y, tx, y, ega(kBlue));
    arrow(image, tx, y, tx, bottom + 2, ega(kBlue));
    y += 8;
  }
  draw_text(image, starts[2], y + 2, "every object has one FF byte in front; all offsets count from byte 0", ega(kBlack));
  return image;
}

// A record drawn as its byte fields, with two lines of notes below.
RgbImage record_diagram(int width, int height, const std::vector<Field>& fields, const char* note1,
                        const char* note2) {
  RgbImage image = paper(width, height);
  int bytes = 0;
  for (const Field& f : fields) bytes += f.bytes;
  // Whole pixels per byte keep the offsets evenly spaced: 34 bytes at width 420 give 408 / 34 =
  // 12. The 12 pixels held back are the margins, 4 on the left and 8 on the right.
  byte_fields(image, 4, 24, (width - 12) / bytes, 30, fields);
  draw_text(image, 4, 62, note1, ega(kBlack));
  draw_text(image, 4, 74, note2, ega(kBlack));
  return image;
}

// The field sizes put the CRC at 2 + 20 + 4 + 4 = 30, which matches the bytes 0 to 29 named in the
// note.
RgbImage stamp_diagram(int width, int height) {
  return record_diagram(width, height,
                        {{2, "EF FE", kLightRed},
                         {20, "identification text, NUL", kLightGrey},
                         {4, "stamp", kYellow},
                         {4, "offset", kLightGreen},
                         {4, "CRC", kLightCyan}},
                        "The checksum covers bytes 0 to 29; 0 means: no issue attached.",
                        "CRC-32 table, start FFFFFFFF, arithmetic shift, no final inversion.");
}

RgbImage item_record_diagram(int width, int height) {
  return record_diagram(width, height,
                        {{4, "offset", kLightCyan},
                         {4, "size", kLightGreen},
                         {2, "x", kYellow},
                         {2, "y", kYellow},
                         {2, "width", kLightMagenta},
                         {2, "height", kLightMagenta},
                         {1, "kind", kLightRed}},
                        "kind: 0 none, 1 void (photo), 2 Image, 3 text", "little-endian, packed: 17 bytes, no gaps");
}

RgbImage palette_diagram(int width, int height) {
  RgbImage image = paper(width, height);
  const int cols = 4, cell_w = (width - 8) / cols, cell_h = 24;
  for (int i = 0; i < 16; ++i) {
    // Colour 6 goes to column 2, row 1, at y 32. The box is drawn 4 narrower than its cell to
    // leave a gap.
    int x = 4 + (i % cols) * cell_w, y = 4 + (i / cols) * (cell_h + 4);
    fill(image, x, y, x + cell_w - 4, y + cell_h, ega(i));
    frame(image, x, y, x + cell_w - 4, y + cell_h, ega(kBlack));
    bool light = i == 7 || i >= 10;
    draw_text(image, x + 3, y + 3, std::to_string(i), ega(light ? kBlack : kWhite));
  }
  int y = 4 + 4 * (cell_h + 4) + 2;
  const char* lines[] = {"Each colour of a page picture", "is drawn with the index of the",
                         "first built-in entry of exactly", "its value, below 16."};
  for (const char* text : lines) draw_text(image, 4, y, text, ega(kBlack)), y += 10;
  draw_text(image, 4, y + 2, "Entry 3 holds 168,168,0,", ega(kRed));
  draw_text(image, 4, y + 12, "yet index 3 shows cyan.", ega(kRed));
  draw_text(image, 4, y + 22, "Any other colour: white.", ega(kRed));
  return image;
}

RgbImage scaling_diagram(int width, int height) {
  RgbImage image = paper(width, height);
  const int n = 14, cell = 24, left = 40;
  draw_text(image, 4, 16, "source", ega(kBlack));
  draw_text(image, 4, 86, "screen", ega(kBlack));
  // Source columns 0..13, target columns for a picture in an item of its
  // own width: target 0 <- 0, then target x <- x + 1.
  for (int i = 0; i < n; ++i) {
    int x = left + i * cell;
    labelled_box(image, x, 10, x + cell - 4, 30, i == 1 ? kLightRed : kLightCyan, std::to_string(i));
  }
  // Two fewer than the sources, as an item 14 wide paints 12 columns. Sources run 0, 2, 3 and so
  // on up to 12 for target 11, so no line leaves the red column 1.
  for (int t = 0; t < n - 2; ++t) {
    int src = t == 0 ? 0 : t + 1;
    int x = left + t * cell;
    labelled_box(image, x, 80, x + cell - 4, 100, kLightGreen, std::to_string(src));
    line(image, left + src * cell + cell / 2 - 2, 31, x + cell / 2 - 2, 79, ega(kDarkGrey));
  }
  draw_text(image, left, 110, "Column 1 and row 0 never show; the last two columns of the item", ega(kBlack));
  draw_text(image, left, 120, "and its bottom row stay empty. quire-bind lays pictures out so", ega(kBlack));
  draw_text(image, left, 130, "that every pixel you drew lands where you drew it.", ega(kBlack));
  return image;
}

RgbImage keys_diagram(int width, int height) {
  RgbImage image = paper(width, height);
  const int key = 28, gap = 3;
  auto cap = [&](int x, int y, int w, const std::string& label, int colour) {
    labelled_box(image, x, y, x + w, y + key - 4, colour, label);
  };
  // Function row: Esc; digits row; three letter rows; the Alt key.
  cap(4, 4, key, "Esc", kLightRed);
  const char* rows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  const int indent[] = {4 + key + gap, 4 + key / 2 + key, 4 + key + key / 2 + 8, 4 + 2 * key + 10};
  for (int r = 0; r < 4; ++r)
    for (int i = 0; rows[r][i]; ++i) {
      char c = rows[r][i];
      // Green and yellow mark the keys the legend explains, 0 to 6 and A to P. The digits 7 to 9
      // and the later letters stay grey.
      bool digit = c >= '0' && c <= '6';
      bool letter = c >= 'A' && c <= 'P';
      int colour = digit ? kLightGreen : letter ? kYellow : kLightGrey;
      cap(indent[r] + i * (key + gap), 4 + (r + 1) * (key + gap) - (r == 0 ? 0 : 0), key, std::string(1, c), colour);
    }
  int alt_y = 4 + 5 * (key + gap);
  cap(4 + key + gap, alt_y, 2 * key, "Alt", kLightCyan);
  cap(4 + 3 * key + 2 * gap + 4, alt_y, 6 * key, "", kLightGrey);
  // The text reader's keys to the right.
  int rx = 4 + 13 * (key + gap) + 10;
  // With rx at 417, these keys need a picture at least 474 wide.
  if (rx + 2 * key < width) {
    cap(rx, 4 + (key + gap), 2 * key, "Home", kLightMagenta);
    cap(rx + 2 * key + gap, 4 + (key + gap), 2 * key, "PgUp", kLightMagenta);
    cap(rx, 4 + 2 * (key + gap), 2 * key, "End", kLightMagenta);
    cap(rx + 2 * key + gap, 4 + 2 * (key + gap), 2 * key, "PgDn", kLightMagenta);
  }
  int ly = alt_y + key + 2;
  // The legend starts at y 189 and is left out unless the picture is at least 200 high.
  if (ly + 10 < height) {
    fill(image, 4, ly, 12, ly + 6, ega(kLightGreen));
    draw_text(image, 16, ly, "sections", ega(kBlack));
    fill(image, 80, ly, 88, ly + 6, ega(kYellow));
    draw_text(image, 92, ly, "pages A-P", ega(kBlack));
    fill(image, 164, ly, 172, ly + 6, ega(kLightCyan));
    draw_text(image, 176, ly, "Alt+letter: open item", ega(kBlack));
    fill(image, 310, ly, 318, ly + 6, ega(kLightMagenta));
    draw_text(image, 322, ly, "text reader", ega(kBlack));
    fill(image, 400, ly, 408, ly + 6, ega(kLightRed));
    draw_text(image, 412, ly, "leave", ega(kBlack));
  }
  return image;
}

RgbImage reader_diagram(int width, int height) {
  RgbImage image = paper(width, height, kLightGrey);
  const int ox = 6, oy = 6;
  // Fits the 640x480 screen inside a margin of 6: at width 332 the factor is a half and column 639
  // lands on 325.
  auto sx = [&](int x) { return ox + x * (width - 12) / 640; };
  auto sy = [&](int y) { return oy + y * (height - 12) / 480; };
  fill(image, sx(0), sy(0), sx(639), sy(479), ega(kBlack));
  frame(image, sx(2), sy(2), sx(637), sy(477), ega(kWhite));
  // The + 6 is in picture pixels, not scaled, like the offsets of the buttons: draw_text takes no
  // scale, so the bar must keep room for its labels in a small picture. top is moved down to
  // match.
  fill(image, sx(4), sy(4), sx(635), sy(20) + 6, ega(kRed));
  const struct {
    int x1, x2;
    const char* label;
  } keys[] = {{14, 76, "HOME"}, {90, 175, "PG UP"}, {190, 296, "PG DN"}, {312, 362, "END"}, {380, 465, "ESC"}};
  for (const auto& k : keys) {
    fill(image, sx(k.x1), sy(5) + 1, sx(k.x2), sy(18) + 5, ega(kLightGrey));
    frame(image, sx(k.x1), sy(5) + 1, sx(k.x2), sy(18) + 5, ega(kBlack));
    draw_text(image, sx(k.x1) + 2, sy(5) + 2, k.label, ega(kBlack));
  }
  int top = sy(22) + 8;
  fill(image, sx(4), top, sx(635), sy(475), ega(kWhite));
  // Lines of text as grey bars of ragged length.
  uint32_t seed = 5;
  for (int y = top + 6; y < sy(470) - 6; y += 8) {
    // Starts from a fixed 5 and wraps at 32 bits, so the ragged edge is the same on each run.
    seed = seed * 1103515245u + 12345u;
    int len = sx(620) - sx(10) - static_cast<int>((seed >> 16) % 60);
    // y grows by 8, so y / 8 counts lines: one in nine is cut to a third, like the end of a
    // paragraph.
    if ((y / 8) % 9 == 0) len /= 3;
    fill(image, sx(10), y, sx(10) + len, y + 3, ega(kDarkGrey));
  }
  return image;
}

RgbImage text_bytes_diagram(int width, int height) {
  RgbImage image = paper(width, height);
  // One byte of the sample text, in order. Bytes that belong together share a colour, and an empty
  // note means the byte goes on with the group before it.
  struct Byte {
    const char* hex;
    const char* note;
    int colour;
  } bytes[] = {
      {"FE", "font", kLightMagenta}, {"01", "", kLightMagenta}, {"01", "", kLightMagenta},
      {"FE", "ink", kLightRed},      {"02", "", kLightRed},     {"00", "", kLightRed},
      {"FE", "paper", kLightCyan},   {"03", "", kLightCyan},    {"10", "", kLightCyan},
      {"48", "H", kYellow},          {"69", "i", kYellow},      {"2E", ".", kYellow},
      {"00", "sp", kLightGrey},      {"00", "sp", kLightGrey},  {"FE", "ink", kLightRed},
      {"02", "", kLightRed},         {"04", "red", kLightRed},  {"4F", "O", kYellow},
      {"6B", "k", kYellow},          {"FE", "ink", kLightRed},  {"02", "", kLightRed},
      {"00", "", kLightRed},         {"0D", "end", kLightGreen},
  };
  const int n = sizeof bytes / sizeof bytes[0];
  // There are 23 bytes, so at width 468 each gets 460 / 23 = 20 pixels; a remainder stays empty at
  // the right.
  const int w = (width - 8) / n;
  for (int i = 0; i < n; ++i) {
    int x = 4 + i * w;
    labelled_box(image, x, 10, x + w - 2, 30, bytes[i].colour, bytes[i].hex);
    draw_text(image, x + 1, 34, bytes[i].note, ega(kBlack));
  }
  draw_text(image, 4, 54, "The text 'Hi. Ok' with Ok in red: font, ink and paper first; words are", ega(kBlack));
  draw_text(image, 4, 64, "parted by 00, two after a sentence; 0D ends a paragraph.", ega(kBlack));
  return image;
}

}  // namespace art
