#include "text/paginator.h"

#include <cstdio>
#include <utility>

#include "devices/mouse.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "text/page_scan.h"
#include "text/word_flow.h"

TextState text_state;

namespace {

// A page ends once its line advances add up to more than this. The reader's
// page area is 450 high, so the bottom of each page on screen shows the
// first lines of the next.
constexpr int kPageThreshold = 420;

// Where a page ends, so that no word is lost between two pages whatever the
// pitch. A page ends at the line advance that takes it past the threshold,
// as it always has, or at one that starts a line the reader's first display
// of the page would not show whole (its top plus the pitch past the page
// area), which only pitches above 30 reach before the threshold. The next
// page starts with the byte after the one that made the advance; but when a
// word that did not fit went to such a line, the next page starts with that
// word, which would otherwise be shown on neither page, or cut in half. Up
// to a pitch of 18 the word's line is always shown whole, so pages start
// where they always have; from 19 on they start one word earlier, so a text
// may have more pages. A word that began before the page (a line taller
// than half the page) stays where it is, so every page holds a byte.
bool page_ends(int accumulated, int pitch) {
  return accumulated > kPageThreshold || (accumulated > 0 && accumulated + pitch > kPageHeight);
}
bool shown_whole(int line_top, int pitch) { return line_top + pitch <= kPageHeight; }

// Progress bar inside the INDEXING box: its frame, and the widest fill.
constexpr int kBarLeft = 10, kBarTop = 30, kBarRight = 190, kBarBottom = 40;
constexpr int kBarSpan = kBarRight - kBarLeft;

// Measures only: every line advance adds the pitch to the page's height.
struct MeasureLayout {
  int pitch = kPageDefaultPitch;
  int accumulated = 0;
  // The top of the line a word that did not fit went to, since the page
  // boundary was last looked for; -1: none.
  int wrapped_top = -1;

  bool new_line(LineCause cause) {
    accumulated += pitch;
    if (cause == LineCause::kNoFit) wrapped_top = accumulated;
    return true;
  }
  void draw(const char*) {}
};

// Where runs of characters end in the block being indexed: scratch that
// set_byte_widths marks empty for every text, so outside text_state.
RunIndex run_index;

void write_page_start(FILE* spill, int64_t position) {
  const uint32_t value = static_cast<uint32_t>(position);
  const unsigned char record[4] = {
      static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
      static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  if (std::fwrite(record, sizeof record, 1, spill) != 1) fail_run("Error!  Cant write spill temp file!\n");
}

void draw_indexing_box() {
  hide_cursor();
  set_viewport(220, 200, 420, 250);
  set_color(0);
  draw_rectangle(kRectOutline, 0, 0, 200, 50);
  set_color(15);
  draw_rectangle(kRectFill, 1, 1, 199, 49);
  move_to(70, 5);
  set_color(0);
  out_text("INDEXING");
  draw_rectangle(kRectOutline, kBarLeft, kBarTop, kBarRight, kBarBottom);
}

}  // namespace

int32_t paginate_text(uint32_t offset, uint32_t size) {
  int32_t pages = 0;
  TextSource source;
  switch (source.open(offset, size)) {
    case TextSource::Opened::kOk:
      break;
    case TextSource::Opened::kNoFile:
      fail_run("Error opening file!\n");
    case TextSource::Opened::kNoSeek:
      fail_run("ERROR!  Can't seek in program file!\n");
  }
  char* const spill_name = text_state.spill_name;
  OwnedFile spill;
  make_temp_file_or_fail(spill_name, sizeof text_state.spill_name, &spill);
  ++pages;
  write_page_start(spill.get(), offset);
  draw_indexing_box();

  text_state.text_end = static_cast<int32_t>(offset + size);
  text_state.text_pitch = kPageDefaultPitch;
  MeasureLayout layout;
  WordFlow<MeasureLayout> flow(layout, kPageLineWidth);
  flow.track_word_starts(source);
  int64_t page_start = offset;
  int16_t pitch = kPageDefaultPitch;
  const int first = take_leading_escapes(source, UnknownLeadingEscape::kCodeOnly, &pitch);
  layout.pitch = pitch;

  flow.set_space_width(text_width(" "));
  // The whole text is measured in this one font.
  uint32_t widths[256];
  if (text_byte_widths(widths)) flow.set_byte_widths(widths, &run_index);
  if (text_width("W") > kPageLineWidth) return 1;

  const ScanEnd end = scan_text(
      source, flow, first, [&flow](int byte) { return flow.take(byte); },
      [&source] { return next_text_byte(source); },
      [&](int byte) {
        const int wrapped_top = std::exchange(layout.wrapped_top, -1);
        // A page never starts past the end of the program file.
        if (byte == kTextEnd || !page_ends(layout.accumulated, layout.pitch)) return false;
        const int64_t word = flow.placed_word_start();
        const bool word_moves = wrapped_top >= 0 && !shown_whole(wrapped_top, layout.pitch) && word > page_start;
        page_start = word_moves ? word : source.last_position();
        ++pages;
        // The word's line is the new page's first: what came after it in
        // the same byte (a line break, the pieces of a split word) is on
        // the new page already.
        layout.accumulated = word_moves ? layout.accumulated - wrapped_top : 0;
        write_page_start(spill.get(), page_start);
        const int64_t fill = source.count() * kBarSpan / size;
        draw_rectangle(kRectFill, kBarLeft, kBarTop, kBarLeft + static_cast<int>(fill), kBarBottom);
        return false;
      });
  if (end == ScanEnd::kStopped) return 1;  // a character wider than the line
  // Records still in the stream's buffer are written at the close.
  if (std::fclose(spill.release()) != 0) fail_run("Error!  Cant write spill temp file!\n");
  return pages;
}

