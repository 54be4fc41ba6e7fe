#include "platform/text_layer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr TextLayer& layer = text_layer;

struct Box {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  bool empty() const { return x2 < x1 || y2 < y1; }
  void take(int x, int y) {
    if (empty()) {
      x1 = x2 = x, y1 = y2 = y;
      return;
    }
    x1 = std::min(x1, x), x2 = std::max(x2, x);
    y1 = std::min(y1, y), y2 = std::max(y2, y);
  }
  bool inside(const Box& other) const {
    return x1 >= other.x1 && x2 <= other.x2 && y1 >= other.y1 && y2 <= other.y2;
  }
};

Box cells_of(const TextRun& r) { return {r.x, r.y, r.x + r.width - 1, r.y + r.height - 1}; }

// What must be covered for the run to be gone: its glyphs' pixels, or its
// cells when it has none.
Box visible_part(const TextRun& r) {
  if (r.ink_x2 < r.ink_x1) return cells_of(r);
  return {r.ink_x1, r.ink_y1, r.ink_x2, r.ink_y2};
}

void changed() { ++layer.generation; }

void drop(int i) {
  std::memmove(&layer.runs[i], &layer.runs[i + 1], sizeof(TextRun) * (layer.run_count - i - 1));
  --layer.run_count;
  changed();
}

// Moves the runs' bytes together, in run order (which is their order in
// the bytes), so the room dropped runs took is free again.
void compact() {
  uint32_t at = 0;
  for (int i = 0; i < layer.run_count; ++i) {
    TextRun& r = layer.runs[i];
    std::memmove(layer.bytes + at, layer.bytes + r.first, r.length);
    r.first = at;
    at += r.length;
  }
  layer.byte_count = at;
}

bool room_for(uint32_t bytes) {
  if (layer.byte_count + bytes > TextLayer::kByteCapacity) compact();
  return layer.byte_count + bytes <= TextLayer::kByteCapacity;
}

// The colour most pixels of the box hold.
uint8_t commonest_colour(const Box& box) {
  uint32_t counts[256] = {};
  for (int y = box.y1; y <= box.y2; ++y) {
    const uint8_t* row = &video.pixels[y * video.width];
    for (int x = box.x1; x <= box.x2; ++x) ++counts[row[x]];
  }
  return static_cast<uint8_t>(std::max_element(counts, counts + 256) - counts);
}

// Drops the runs before `newest` whose glyphs its cells take in.
void drop_overdrawn(int newest) {
  const Box cells = cells_of(layer.runs[newest]);
  for (int i = newest - 1; i >= 0; --i)
    if (visible_part(layer.runs[i]).inside(cells)) drop(i);
}

// Adds from..to to the spans; true when they then cover first..last.
bool add_span(CoveredSpans* spans, int from, int to, int first, int last) {
  // Spans that overlap or touch the new one join it.
  int kept = 0;
  for (int k = 0; k < spans->count; ++k) {
    if (spans->to[k] + 1 >= from && spans->from[k] <= to + 1) {
      from = std::min<int>(from, spans->from[k]);
      to = std::max<int>(to, spans->to[k]);
    } else {
      spans->from[kept] = spans->from[k], spans->to[kept] = spans->to[k], ++kept;
    }
  }
  spans->count = kept;
  if (from <= first && to >= last) return true;
  // With no room left, the new span is forgotten: the text stays.
  if (spans->count < CoveredSpans::kCapacity) {
    spans->from[spans->count] = static_cast<int16_t>(from);
    spans->to[spans->count] = static_cast<int16_t>(to);
    ++spans->count;
  }
  return false;
}

bool same_clip(const TextRun& r) {
  return r.clip_x1 == graphics.clip_x1 && r.clip_y1 == graphics.clip_y1 &&
         r.clip_x2 == graphics.clip_x2 && r.clip_y2 == graphics.clip_y2;
}

}  // namespace

void text_layer_note(const char* text, int font_height, uint8_t charset, GlyphExtentOf extent_of) {
  if (!layer.enabled || !text || !*text || font_height <= 0 || video.width == 0) return;
  const Box clip = {graphics.clip_x1, graphics.clip_y1, graphics.clip_x2, graphics.clip_y2};
  const int top = graphics.top + graphics.y;
  const int rows_y1 = std::max(top, clip.y1), rows_y2 = std::min(top + font_height - 1, clip.y2);
  const size_t length = std::strlen(text);
  if (clip.empty() || rows_y1 > rows_y2 || length > UINT16_MAX || !room_for(static_cast<uint32_t>(length)))
    return;

  // The characters whose cells reach into the clip rectangle go to the end
  // of the bytes, with the boxes of their cells and pixels there.
  char* codes = layer.bytes + layer.byte_count;
  Box cells, solid, ink;  // all cells, those of no blank, the pixels
  uint32_t kept = 0;
  const int start_x = graphics.left + graphics.x;
  int x = start_x;
  for (size_t i = 0; i < length; ++i) {
    const uint8_t code = static_cast<uint8_t>(text[i]);
    const GlyphExtent g = extent_of(code);
    const int last = x + std::max(g.advance, 1) - 1;
    if (last >= clip.x1 && x <= clip.x2) {
      codes[kept++] = static_cast<char>(code);
      Box& box = code == ' ' ? cells : solid;
      box.take(std::max(x, clip.x1), rows_y1);
      box.take(std::min(last, clip.x2), rows_y2);
      if (code != ' ') cells.take(solid.x1, solid.y1), cells.take(solid.x2, solid.y2);
      const Box pixels = {std::max(x + g.left, clip.x1), std::max(top + g.top, clip.y1),
                          std::min(x + g.right, clip.x2), std::min(top + g.bottom, clip.y2)};
      if (g.left <= g.right && !pixels.empty()) ink.take(pixels.x1, pixels.y1), ink.take(pixels.x2, pixels.y2);
    }
    x += g.advance;
  }

  TextRun* run = layer.run_count > 0 ? &layer.runs[layer.run_count - 1] : nullptr;
  const bool goes_on = run && video.generation == layer.video_after_text && run->top == top &&
                       run->next_x == start_x && run->font_height == font_height &&
                       run->ink == static_cast<uint8_t>(graphics.colour) &&
                       run->charset == charset && same_clip(*run) &&
                       run->first + run->length == layer.byte_count &&
                       run->length + kept <= UINT16_MAX;
  if (goes_on) run->next_x = static_cast<int16_t>(x);
  if (kept == 0) return;
  const Box& shown = solid.empty() ? cells : solid;
  if (goes_on) {
    // Its box grows by what is no blank; a run of blanks so far takes the
    // box of its first such cells, or grows by further blanks.
    Box grown = cells_of(*run);
    if (run->blank && !solid.empty()) grown = solid;
    else if (run->blank || !solid.empty()) grown.take(shown.x1, shown.y1), grown.take(shown.x2, shown.y2);
    run->x = static_cast<int16_t>(grown.x1);
    run->width = static_cast<int16_t>(grown.x2 - grown.x1 + 1);
    run->blank = run->blank && solid.empty();
    if (run->ink_x1 <= run->ink_x2) ink.take(run->ink_x1, run->ink_y1), ink.take(run->ink_x2, run->ink_y2);
    // What covered the smaller box need not cover the larger.
    run->covered_rows = CoveredSpans{}, run->covered_columns = CoveredSpans{};
  } else {
    if (layer.run_count == TextLayer::kRunCapacity) return;
    run = &layer.runs[layer.run_count++];
    *run = TextRun{};
    run->x = static_cast<int16_t>(shown.x1), run->y = static_cast<int16_t>(shown.y1);
    run->width = static_cast<int16_t>(shown.x2 - shown.x1 + 1);
    run->height = static_cast<int16_t>(shown.y2 - shown.y1 + 1);
    run->blank = solid.empty();
    run->font_height = static_cast<int16_t>(font_height);
    run->ink = static_cast<uint8_t>(graphics.colour);
    run->paper = commonest_colour(cells);
    run->charset = charset;
    run->top = static_cast<int16_t>(top);
    run->next_x = static_cast<int16_t>(x);
    run->clip_x1 = static_cast<int16_t>(clip.x1), run->clip_y1 = static_cast<int16_t>(clip.y1);
    run->clip_x2 = static_cast<int16_t>(clip.x2), run->clip_y2 = static_cast<int16_t>(clip.y2);
    run->first = layer.byte_count;
  }
  if (!ink.empty()) {
    run->ink_x1 = static_cast<int16_t>(ink.x1), run->ink_y1 = static_cast<int16_t>(ink.y1);
    run->ink_x2 = static_cast<int16_t>(ink.x2), run->ink_y2 = static_cast<int16_t>(ink.y2);
  }
  layer.byte_count += kept;
  run->length = static_cast<uint16_t>(run->length + kept);
  changed();
  drop_overdrawn(layer.run_count - 1);
}

void text_layer_drawn() { layer.video_after_text = video.generation; }

void text_layer_cover(int x1, int y1, int x2, int y2) {
  for (int i = layer.run_count - 1; i >= 0; --i) {
    TextRun& r = layer.runs[i];
    const Box part = visible_part(r);
    if (x1 > part.x2 || x2 < part.x1 || y1 > part.y2 || y2 < part.y1) continue;
    const bool side_to_side = x1 <= part.x1 && x2 >= part.x2;
    const bool top_to_bottom = y1 <= part.y1 && y2 >= part.y2;
    if ((side_to_side &&
         add_span(&r.covered_rows, std::max(y1, part.y1), std::min(y2, part.y2), part.y1, part.y2)) ||
        (top_to_bottom &&
         add_span(&r.covered_columns, std::max(x1, part.x1), std::min(x2, part.x2), part.x1, part.x2)))
      drop(i);
  }
}

void text_layer_clear() {
  layer.run_count = 0;
  layer.byte_count = 0;
  changed();
}

void text_layer_enable(bool on) {
  layer.enabled = on;
  if (!on) text_layer_clear();
}
