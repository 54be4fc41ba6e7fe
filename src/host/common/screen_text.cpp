/*
 * Turns the runs recorded in the text layer into ordered UTF-8 text for copying, for a script's
 * file and for JSON. screen_text_runs does the ordering: it groups runs into units, sorts the
 * units, merges some into blocks and cuts each block into rows. screen_text and
 * screen_text_listing walk that list, while screen_text_json formats a list its caller already
 * holds. Nothing is kept between calls, so each list shows the layer and the colour registers as
 * they stand at that moment.
 */
#include "host/common/screen_text.h"

#include <algorithm>
#include <cstdio>

#include "platform/charsets.h"
#include "platform/machine.h"
#include "platform/runtime.h"
#include "platform/video.h"

namespace {

// Packs the three components with red highest: 0x12, 0x34 and 0x56 after widening give 0x123456.
// The register is read now, so a palette changed since the text was drawn shows in the result.
uint32_t shown_colour(uint8_t index) {
  const uint8_t* rgb = video.registers[index];
  return static_cast<uint32_t>(register_to_8bit(rgb[0])) << 16 |
         static_cast<uint32_t>(register_to_8bit(rgb[1])) << 8 | register_to_8bit(rgb[2]);
}

std::string utf8_of(const TextRun& run) {
  const char* codes = text_layer.bytes + run.first;
  // Both ends are inclusive. In a run of nothing but blanks first passes last, the second loop
  // stops at once and the text stays empty.
  int first = 0, last = run.length - 1;
  while (first <= last && codes[first] == ' ') ++first;
  while (last >= first && codes[last] == ' ') --last;
  std::string text;
  // Blanks inside the run are kept. The cast keeps codes above 127 from turning negative before
  // the charset lookup.
  for (int i = first; i <= last; ++i)
    append_utf8(unicode_of(run.charset, static_cast<uint8_t>(codes[i])), &text);
  return text;
}

// Clip edges are inclusive, so in 640x480 the whole screen is 0, 0 to 639, 479.
bool whole_screen(const TextRun& run) {
  return run.clip_x1 == 0 && run.clip_y1 == 0 && run.clip_x2 == video.width - 1 &&
         run.clip_y2 == video.height - 1;
}

// Points into text_layer.runs, so it holds only while the layer is unchanged. A unit gets its
// first run as soon as it is made, which is why runs.front() can be read freely.
struct Unit {
  std::vector<const TextRun*> runs;
  int top = 0, left = 0;
};

}  // namespace

std::vector<ScreenTextRun> screen_text_runs() {
  // Blocks by viewport, in drawing order; every run of the whole screen
  // its own.
  std::vector<Unit> units;
  for (int i = 0; i < text_layer.run_count; ++i) {
    const TextRun& run = text_layer.runs[i];
    if (run.blank) continue;
    Unit* unit = nullptr;
    if (!whole_screen(run)) {
      // At most one unit can match, since a new one is made only when none does.
      for (Unit& u : units) {
        const TextRun& other = *u.runs.front();
        if (!whole_screen(other) && other.clip_x1 == run.clip_x1 && other.clip_y1 == run.clip_y1 &&
            other.clip_x2 == run.clip_x2 && other.clip_y2 == run.clip_y2)
          unit = &u;
      }
    }
    if (!unit) {
      // Growing the vector may move the units, so the pointer is taken afterwards and not kept for
      // the next run.
      units.emplace_back();
      unit = &units.back();
      // Starts from the run's own corner; the default zeros would win every std::min below.
      unit->top = run.y, unit->left = run.x;
    }
    unit->runs.push_back(&run);
    unit->top = std::min(unit->top, static_cast<int>(run.y));
    unit->left = std::min(unit->left, static_cast<int>(run.x));
  }
  std::stable_sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) {
    return a.top != b.top ? a.top < b.top : a.left < b.left;
  });

  // Whole-screen runs that follow each other read as one block.
  std::vector<std::vector<const TextRun*>> blocks;
  bool last_whole = false;
  for (const Unit& unit : units) {
    const bool whole = whole_screen(*unit.runs.front());
    // Whole, whole, box, whole gives three blocks. The first unit opens one because last_whole
    // starts false, so blocks.back() exists.
    if (!(whole && last_whole)) blocks.emplace_back();
    blocks.back().insert(blocks.back().end(), unit.runs.begin(), unit.runs.end());
    last_whole = whole;
  }

  std::vector<ScreenTextRun> out;
  int row = -1;
  for (size_t b = 0; b < blocks.size(); ++b) {
    std::vector<const TextRun*>& runs = blocks[b];
    std::stable_sort(runs.begin(), runs.end(),
                     [](const TextRun* a, const TextRun* c) { return a->y < c->y; });
    // A run whose middle lies within a row's height goes on that row.
    size_t row_start = out.size();
    // The first run fixes the row's band and later ones don't widen it. With y 100 and height 16
    // the band is 100 to 115: a run at y 104, height 8, has its middle at 108 and joins; one at y
    // 112, height 16, has 120 and starts a new row.
    int row_y1 = 0, row_y2 = -1;
    auto end_row = [&] {
      std::stable_sort(out.begin() + static_cast<long>(row_start), out.end(),
                       [](const ScreenTextRun& a, const ScreenTextRun& c) { return a.x < c.x; });
    };
    for (const TextRun* run : runs) {
      const int middle = run->y + run->height / 2;
      if (out.size() == row_start || middle < row_y1 || middle > row_y2) {
        // Must come before row_start moves, as it sorts from there to the end of out. At a block's
        // first run that range is empty.
        end_row();
        row_start = out.size();
        row_y1 = run->y, row_y2 = run->y + run->height - 1;
        // Row numbers run on across blocks, so no two blocks share one.
        ++row;
      }
      ScreenTextRun r;
      r.x = run->x, r.y = run->y, r.width = run->width, r.height = run->height;
      r.font_height = run->font_height;
      r.ink = shown_colour(run->ink), r.paper = shown_colour(run->paper);
      r.text = utf8_of(*run);
      r.block = static_cast<int>(b);
      r.row = row;
      out.push_back(std::move(r));
    }
    end_row();
  }
  return out;
}

// The block is compared first because a new block also brings a new row. A run at x 10, width 30,
// ends at 40: a neighbour at 40 is joined directly, one at 41 after a blank.
std::string screen_text() {
  const std::vector<ScreenTextRun> runs = screen_text_runs();
  std::string text;
  for (size_t i = 0; i < runs.size(); ++i) {
    const ScreenTextRun& r = runs[i];
    if (i > 0) {
      const ScreenTextRun& before = runs[i - 1];
      if (r.block != before.block) text += "\n\n";
      else if (r.row != before.row) text += "\n";
      else if (r.x > before.x + before.width) text += " ";
    }
    text += r.text;
  }
  if (!text.empty()) text += "\n";
  return text;
}

std::string screen_text_listing() {
  std::string listing;
  for (const ScreenTextRun& r : screen_text_runs()) {
    listing += std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) +
               " " + std::to_string(r.height) + " " + r.text + "\n";
  }
  return listing;
}

// A full disk may show only when the buffer is flushed, so a failed close counts as a failed
// write. release() hands the stream over so that it is closed once.
bool write_screen_text(const char* path, std::string* error) {
  const std::string listing = screen_text_listing();
  OwnedFile file(open_file(path, "wb"));
  if (!file || std::fwrite(listing.data(), 1, listing.size(), file.get()) != listing.size() ||
      std::fclose(file.release()) != 0) {
    *error = std::string("cannot write ") + path;
    return false;
  }
  return true;
}

std::string screen_text_json(const std::vector<ScreenTextRun>& runs) {
  std::string json = "[";
  char colours[48];
  for (size_t i = 0; i < runs.size(); ++i) {
    const ScreenTextRun& r = runs[i];
    std::snprintf(colours, sizeof colours, "\"ink\":\"#%06x\",\"paper\":\"#%06x\"", r.ink, r.paper);
    if (i > 0) json += ",";
    json += "{\"x\":" + std::to_string(r.x) + ",\"y\":" + std::to_string(r.y) +
            ",\"w\":" + std::to_string(r.width) + ",\"h\":" + std::to_string(r.height) +
            ",\"font\":" + std::to_string(r.font_height) + "," + colours +
            ",\"block\":" + std::to_string(r.block) + ",\"row\":" + std::to_string(r.row) +
            ",\"text\":\"";
    append_json_string(r.text, &json);
    json += "\"}";
  }
  return json + "]";
}

// The lead byte tells the length and each further byte carries six bits: U+00E9 becomes C3 A9,
// U+2502 becomes E2 94 82.
void append_utf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

void append_json_string(const std::string& text, std::string* out) {
  for (const char c : text) {
    // As a signed char, a UTF-8 byte from 0x80 up would be negative and be escaped as a control
    // character.
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out->push_back('\\');
      out->push_back(c);
    } else if (u < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      *out += escaped;
    } else {
      out->push_back(c);
    }
  }
}
