// The word flow: how every reader of text objects (the text box, the
// paginator, the text reader's pages) lays words into lines of width W.
//
// Characters collect in a word of at most 61; a separator, a line break or
// the 61st character places it. A word fits when its width is strictly less
// than what is left of the line (R); it is drawn followed by one space, and
// R loses the word's width and then the space's, or drops to 0 when no
// space's width is left. A word that does not fit goes to a new line; there,
// a word at least as wide as the whole line is split into the longest pieces
// that are not wider than W, each on a line of its own. A line break counts
// only after a separator or character since the text's start or the last
// counted break, so runs of breaks collapse.
//
// What differs between the readers comes from the Layout:
//
//   bool new_line(LineCause cause)  the flow has started a new line (R is W
//                                   again); move down. false stops the flow.
//   void draw(const char* text)     out_text, or nothing for a reader that
//                                   only measures.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/fonts.h"
#include "text/text_object.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

enum class LineCause {
  kBreak,  // a counted line break
  kNoFit,  // a word did not fit on the line
  kPiece,  // after each piece of a word split because it is wider than W
};

enum class FlowStop {
  kNone,
  kPieceTooWide,   // a single character is wider than the line
  kLayoutStopped,  // Layout::new_line said stop
};

constexpr int kWordCapacity = 62;
constexpr int kWordLimit = kWordCapacity - 1;

#ifdef __SSE2__
// Bit k set when at[k] ends a run of characters, for sixteen bytes: a
// separator, a line break or the escape byte (what byte_class does not
// call a character).
inline unsigned run_ends(const uint8_t* at) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  __m128i ends = _mm_cmpeq_epi8(bytes, _mm_setzero_si128());
  ends = _mm_or_si128(ends, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x20)));
  ends = _mm_or_si128(ends, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x0D)));
  ends = _mm_or_si128(ends, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x0A)));
  ends = _mm_or_si128(ends, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(kEscapeByte))));
  return static_cast<unsigned>(_mm_movemask_epi8(ends));
}
#endif

// What a measured flow works out once for each block its source reads in:
// which bytes end a run of characters (a separator, a line break or the
// escape byte), and the widths of the bytes added up, so that a run's width
// is a difference. Kept by the reader that measures, for the flow to fill.
struct RunIndex {
  static constexpr int kCapacity = TextSource::kBlockSize;

  uint64_t block = 0;  // TextSource::blocks_read of the block indexed
  int size = 0;
  // Bit j of the words: byte j ends a run; bit `size` is always set.
  uint64_t ends[kCapacity / 64 + 1] = {};
  // widths[j]: the widths of bytes 0..j-1.
  uint32_t widths[kCapacity + 1] = {};

  // `widths_of`: each byte value's width.
  void build(const uint8_t* start, const uint8_t* end, const uint32_t* widths_of, uint64_t number) {
    block = number;
    size = static_cast<int>(end - start);
    uint32_t sum = 0;
    int j = 0;
    for (; j + 4 <= size; j += 4) {
      const uint32_t w0 = widths_of[start[j]], w1 = widths_of[start[j + 1]];
      const uint32_t w2 = widths_of[start[j + 2]], w3 = widths_of[start[j + 3]];
      widths[j] = sum;
      widths[j + 1] = sum + w0;
      widths[j + 2] = sum + w0 + w1;
      widths[j + 3] = sum + w0 + w1 + w2;
      sum += w0 + w1 + w2 + w3;
    }
    for (; j < size; ++j) {
      widths[j] = sum;
      sum += widths_of[start[j]];
    }
    widths[size] = sum;
    // The bytes past the end (read, never used) leave no bits.
    for (int word = 0; word <= size / 64; ++word) {
      const uint8_t* const at = start + word * 64;
#ifdef __SSE2__
      uint64_t bits = 0;
      for (int k = 0; k < 4; ++k) bits |= static_cast<uint64_t>(run_ends(at + 16 * k)) << (16 * k);
#else
      uint64_t bits = 0;
      for (int k = 0; k < 64; ++k)
        if (byte_class(at[k]) != ByteClass::kCharacter) bits |= uint64_t{1} << k;
#endif
      const int valid = size - word * 64;
      ends[word] = valid >= 64 ? bits : bits & ((uint64_t{1} << valid) - 1);
    }
    ends[size >> 6] |= uint64_t{1} << (size & 63);
  }

  // The first byte from j on that ends a run (size if none does).
  int next_end(int j) const {
    int word = j >> 6;
    uint64_t bits = ends[word] & (~uint64_t{0} << (j & 63));
    while (bits == 0) bits = ends[++word];
    return word * 64 + std::countr_zero(bits);
  }
};

// No block indexed yet.
constexpr uint64_t kNoBlock = ~uint64_t{0};

template <class Layout>
class WordFlow {
 public:
  WordFlow(Layout& layout, int line_width)
      : layout_(layout), width_(line_width), remaining_(line_width) {}

  void set_space_width(int width) { space_width_ = width; }

  // Measures words by adding up the widths of their bytes as they come in
  // (widths[256], as text_byte_widths gives them for a font that measures
  // that way) rather than through text_width once each is placed, and takes
  // runs of characters straight from the source's buffer through `index`,
  // which the flow fills for every block. Only for a flow whose font stays
  // the same throughout.
  void set_byte_widths(const uint32_t* widths, RunIndex* index) {
    std::memcpy(byte_widths_, widths, sizeof byte_widths_);
    index_ = index;
    index_->block = kNoBlock;
    measured_ = true;
  }

  // Has the flow note where in `source` each word begins (the byte the
  // source read last when take gets a word's first character), for
  // placed_word_start. Only for a flow whose bytes all come from `source`
  // as scan_text hands them on.
  void track_word_starts(const TextSource& source) { starts_in_ = &source; }

  // Where the word placed last began, when word starts are tracked and that
  // word had characters; -1 otherwise.
  int64_t placed_word_start() const { return placed_start_; }

  // One byte of the text itself; escapes are the caller's business, and an
  // escape byte handed in here is a character. false: the flow stopped.
  bool take(int byte) {
    switch (byte_class(byte)) {
      case ByteClass::kSeparator:
        at_line_start_ = false;
        return place(true);
      case ByteClass::kBreak:
        return line_break();
      default:
        at_line_start_ = false;
        if (length_ == 0 && starts_in_) word_start_ = starts_in_->last_position();
        word_width_ += byte_widths_[static_cast<uint8_t>(byte)];
        word_[length_++] = static_cast<char8_t>(byte);
        return length_ < kWordLimit || place(true);
    }
  }

  // Takes the run of characters that starts with `byte`, short of the one
  // that would complete the word, while the byte after each is read in
  // already and is no escape byte; returns the first byte not taken. Taken
  // one by one, these would only have grown the word, and neither the text
  // nor the file could have ended between them, so a reader's tests after
  // each would have answered as they did before the run. This is the same
  // flow in a loop that keeps the word's length in a register.
  int take_run(int byte, TextSource& source) {
    if (measured_) return take_measured_run(byte, source);
    const int64_t begins_at = source.last_position();
    int length = length_;
    int after;
    while (length < kWordLimit - 1 && byte_class(byte) == ByteClass::kCharacter &&
           (after = source.peek_read_in()) != kTextEnd && after != kEscapeByte) {
      word_[length++] = static_cast<char8_t>(byte);
      byte = source.next();
    }
    if (length != length_) {
      at_line_start_ = false;
      if (length_ == 0 && starts_in_) word_start_ = begins_at;
    }
    length_ = length;
    return byte;
  }

  // take_run for a measured flow, on the block the source has read in:
  // the same tests, made with the block's run index, and then on through
  // every separator that places its word on the same line. Such a
  // separator, taken alone, would have left everything a reader tests
  // after it (the line advances, the text's and the file's end) as it was.
  int take_measured_run(int byte, TextSource& source) {
    const uint8_t* const block = source.read_in_start();
    const uint8_t* const at = source.read_in();
    // The byte in hand is the one before `at`, as next() leaves it.
    if (at == block || at[-1] != byte) return byte;
    RunIndex& index = *index_;
    if (index.block != source.blocks_read())
      index.build(block, source.read_in_end(), byte_widths_, source.blocks_read());
    const int n = index.size;
    int i = static_cast<int>(at - block) - 1;  // the byte in hand
    int length = length_;
    uint32_t width = word_width_;
    bool took = false;
    int word_begins = -1;  // where in the block the word in hand began
    for (;;) {
      // The characters from the one in hand up to the next byte that ends
      // a run; the one before an escape byte, or before the end of what is
      // read in, stays in hand (the escape is read after it as always).
      const int end = index.next_end(i);
      int last = end == n || block[end] == kEscapeByte ? end - 1 : end;
      last = std::clamp(last, i, i + (kWordLimit - 1 - length));
      if (last > i) {
        if (length == 0) word_begins = i;
        if (last - i <= 16) {
          uint8_t chunk[16];
          std::memcpy(chunk, block + i, sizeof chunk);
          std::memcpy(word_ + length, chunk, sizeof chunk);
        } else {
          std::memcpy(word_ + length, block + i, static_cast<size_t>(last - i));
        }
        width += index.widths[last] - index.widths[i];
        length += last - i;
        took = true;
        i = last;
      }
      if (i != end || byte_class(block[i]) != ByteClass::kSeparator || i + 1 == n ||
          block[i + 1] == kEscapeByte || width >= static_cast<uint32_t>(remaining_))
        break;
      word_[length] = u8'\0';
      length_ = length;
      put(static_cast<int>(width), true);
      length = 0;
      width = 0;
      word_begins = -1;
      took = true;
      ++i;
    }
    source.take_read_in(block + i + 1);
    if (took) at_line_start_ = false;
    if (word_begins >= 0 && starts_in_) word_start_ = source.position_of(block + word_begins);
    length_ = length;
    word_width_ = width;
    return block[i];
  }

  // Ends the word without a space (a text box's colour and font changes).
  // A word that does not fit still goes to a new line with a space after it.
  bool end_word() { return place(false); }

  // The widths taken from R on this line: where the drawing would stand had
  // every drawn space been taken from R too.
  int line_x() const { return line_x_; }
  FlowStop stop() const { return stop_; }

 private:
  bool line_break() {
    if (at_line_start_) return true;
    at_line_start_ = true;
    return place(true) && new_line(LineCause::kBreak);
  }

  const char* word() const { return reinterpret_cast<const char*>(word_); }

  bool place(bool space_after) {
    placed_start_ = length_ ? word_start_ : -1;
    word_[length_] = u8'\0';
    const int width = measured_ ? static_cast<int>(word_width_) : length_ ? text_width(word()) : 0;
    bool going_on = true;
    if (width < remaining_) {
      put(width, space_after);
    } else if (!new_line(LineCause::kNoFit)) {
      going_on = false;
    } else if (width < width_) {
      put(width, true);
    } else {
      going_on = split();
    }
    length_ = 0;
    word_width_ = 0;
    return going_on;
  }

  void put(int width, bool space_after) {
    if (length_) layout_.draw(word());
    remaining_ -= width;
    line_x_ += width;
    if (!space_after) return;
    layout_.draw(" ");
    if (remaining_ > space_width_) {
      remaining_ -= space_width_;
      line_x_ += space_width_;
    } else {
      remaining_ = 0;
    }
  }

  // Words at least as wide as the line are rare: kept out of the way of
  // the common placement.
  [[gnu::noinline]] bool split() {
    const char* rest = word();
    while (*rest) {
      int n = static_cast<int>(std::strlen(rest));
      std::memcpy(piece_, rest, static_cast<size_t>(n) + 1);
      while (n > 0 && text_width(piece_) > width_) piece_[--n] = '\0';
      if (n == 0) {
        stop_ = FlowStop::kPieceTooWide;
        return false;
      }
      layout_.draw(piece_);
      if (!new_line(LineCause::kPiece)) return false;
      rest += n;
    }
    return true;
  }

  bool new_line(LineCause cause) {
    remaining_ = width_;
    line_x_ = 0;
    if (layout_.new_line(cause)) return true;
    stop_ = FlowStop::kLayoutStopped;
    return false;
  }

  Layout& layout_;
  const int width_;
  int remaining_;
  int line_x_ = 0;
  int space_width_ = 0;
  bool at_line_start_ = true;
  FlowStop stop_ = FlowStop::kNone;
  int length_ = 0;
  // char8_t, not char: storing a character then is not taken to change the
  // flow's other members. Runs are copied in sixteen bytes at a time.
  char8_t word_[kWordCapacity + 16] = {};
  char piece_[kWordCapacity] = {};
  bool measured_ = false;
  uint32_t word_width_ = 0;  // the word's width so far, when measured_
  uint32_t byte_widths_[256] = {};  // when measured_
  RunIndex* index_ = nullptr;
  const TextSource* starts_in_ = nullptr;  // word starts are tracked in it
  int64_t word_start_ = -1;    // where the word in hand began
  int64_t placed_start_ = -1;  // where the word placed last began
};

// How a scan over a text ended.
enum class ScanEnd {
  kTextEnded,  // the byte count passed the budget
  kFull,       // full(byte) said so
  kFileEnded,  // the program file ended first
  kStopped,    // take(byte) said stop
};

// The byte loop every reader runs: take the byte, read the next, and then
// test, in this order, whether the text has ended, whether the reader's area
// is full, and whether the file has ended. `first` is the byte after the
// leading escapes; a text that ends within them takes nothing. Runs of
// characters go through the flow's take_run.
template <class Layout, class Take, class Next, class Full>
ScanEnd scan_text(TextSource& source, WordFlow<Layout>& flow, int first, Take&& take, Next&& next,
                  Full&& full) {
  if (source.text_ended()) return ScanEnd::kTextEnded;
  if (source.file_ended()) return ScanEnd::kFileEnded;
  int byte = first;
  for (;;) {
    if (!take(byte)) return ScanEnd::kStopped;
    byte = next();
    if (source.text_ended()) return ScanEnd::kTextEnded;
    if (full(byte)) return ScanEnd::kFull;
    if (source.file_ended()) return ScanEnd::kFileEnded;
    byte = flow.take_run(byte, source);
  }
}
