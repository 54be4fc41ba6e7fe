#include "text/text_reader.h"

#include <cstdio>

#include "devices/mouse.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "text/page_scan.h"
#include "text/paginator.h"
#include "text/word_flow.h"

namespace {

constexpr const char* kKeyFont = "b t'Helv' h11";
constexpr int kLabelY = 6;

void set_page_viewport() { set_viewport(10, 22, 630, 473); }

// Each line is drawn with its top at the line position. The first page stops
// before a word that would go to a line without room for the whole line.
struct PageLayout {
  int position = 0;
  int pitch = kPageDefaultPitch;
  bool room_for_whole_lines = false;

  bool new_line(LineCause cause) {
    position += pitch;
    move_to(0, position);
    return !(room_for_whole_lines && cause == LineCause::kNoFit &&
             position + pitch > kPageHeight);
  }
  void draw(const char* text) { out_text(text); }
};

bool too_wide_for_a_line() { return text_width("W") > kPageLineWidth; }

// Lays out one page from the source, which stands after the page's leading
// escapes, from the top left of the page. The first page is full once the
// next line would not fit whole; later pages draw every line whose top is
// inside the page, so the bottom one may be cut. Returns 1 when the page
// filled before the text ended.
int16_t lay_out_page(TextSource& source, int first, int16_t pitch, bool first_page) {
  PageLayout layout;
  layout.pitch = pitch;
  layout.room_for_whole_lines = first_page;
  WordFlow<PageLayout> flow(layout, kPageLineWidth);
  flow.set_space_width(text_width(" "));
  const ScanEnd end = scan_text(
      source, flow, first, [&flow](int byte) { return flow.take(byte); },
      [&source] { return next_text_byte(source); },
      [&layout, first_page](int) {
        return first_page ? layout.position + layout.pitch > kPageHeight
                          : layout.position > kPageHeight;
      });
  return end == ScanEnd::kFull;
}

// The reader's screen covers all but a border two pixels wide, which would
// otherwise keep what the screen before left there (the page screen's tab
// bars along the bottom): it is cleared first.
void draw_reader_screen() {
  set_viewport(0, 0, 639, 479);
  set_color(0);
  draw_rectangle(kRectFill, 0, 0, 639, 479);
  set_color(15);
  draw_rectangle(kRectOutline, 2, 2, 637, 477);
  draw_rectangle(kRectOutline, 3, 3, 636, 476);
  draw_rectangle(kRectOutline, 3, 3, 636, 21);
  set_color(4);
  draw_rectangle(kRectFill, 4, 4, 635, 20);
  for (const ReaderKey& key : kReaderKeys) {
    const bool first = &key == &kReaderKeys[0];
    set_color(0);
    draw_rectangle(kRectOutline, key.x1, key.y1, key.x2, key.y2);
    set_color(7);
    draw_rectangle(kRectFill, key.x1 + 1, key.y1 + 1, key.x2 - 1, key.y2 - 1);
    set_color(0);
    move_to(key.label_x, kLabelY);
    if (first) set_font(kKeyFont);
    out_text(key.label);
  }
  set_color(15);
  draw_rectangle(kRectFill, 4, 22, 635, 475);
  set_page_viewport();
}

// Opens the program file at a page start; false (after the message) when it
// cannot be opened.
bool open_page(TextSource& source, uint32_t start, int64_t budget) {
  switch (source.open(start, budget)) {
    case TextSource::Opened::kOk:
      return true;
    case TextSource::Opened::kNoFile:
      console_print("Error opening file!\n");
      return false;
    case TextSource::Opened::kNoSeek:
      break;
  }
  fail_run("Displaytext error!  Can't seek in program file!\n");
}

// Record k of the spill file; false (after the message) when the file cannot
// be opened. The file is not kept open: the reader's loop deletes it by name.
bool read_page_start(int32_t page, int64_t* start) {
  FILE* spill = open_file(text_state.spill_name, "rb");
  if (!spill) {
    console_print("Error opening index file!\n");
    return false;
  }
  unsigned char record[4];
  const bool sought = page >= 0 && fseeko(spill, static_cast<off_t>(page) * 4, SEEK_SET) == 0;
  const bool read = sought && std::fread(record, sizeof record, 1, spill) == 1;
  std::fclose(spill);
  if (!sought) fail_run("Spilltext error!  Can't seek in index file!\n");
  if (!read) fail_run("Spilltext error!  Can't read in index file!\n");
  *start = static_cast<int32_t>(record[0] | record[1] << 8 | record[2] << 16 |
                                static_cast<uint32_t>(record[3]) << 24);
  return true;
}

}  // namespace

const ReaderKey kReaderKeys[kReaderKeyCount] = {
    {"HOME", 14, 5, 76, 18, 25},         {"PAGE UP", 90, 5, 175, 18, 106},
    {"PAGE DOWN", 190, 5, 296, 18, 206}, {"END", 312, 5, 362, 18, 323},
    {"ESC=EXIT", 380, 5, 465, 18, 391},
};

int16_t open_text_reader(uint32_t offset, uint32_t size) {
  hide_cursor();
  text_state.text_end = static_cast<int32_t>(offset + size);
  draw_reader_screen();
  int16_t pitch = kPageDefaultPitch;
  set_color(0);
  hide_cursor();

  TextSource source;
  if (!open_page(source, offset, size)) return 0;
  const int first = take_leading_escapes(source, UnknownLeadingEscape::kCodeAndArgument, &pitch);
  if (too_wide_for_a_line()) return 1;
  move_to(0, 0);
  return lay_out_page(source, first, pitch, true);
}

int16_t show_text_page(int32_t page) {
  hide_cursor();
  select_font_slot(text_state.text_font);
  int64_t start = 0;
  if (!read_page_start(page, &start)) return 0;

  set_color(15);
  set_page_viewport();
  draw_rectangle(kRectFill, 0, 0, 635, 475);
  int16_t pitch = text_state.text_pitch;
  set_color(0);
  hide_cursor();

  TextSource source;
  // A negative start is an offset of 2^31 or more, which no seek reaches.
  if (!open_page(source, static_cast<uint32_t>(start), text_state.text_end - start)) return 0;
  const int first = take_leading_escapes(source, UnknownLeadingEscape::kCodeAndArgument, &pitch);
  move_to(0, 0);
  if (too_wide_for_a_line()) return 1;
  return lay_out_page(source, first, pitch, false);
}
