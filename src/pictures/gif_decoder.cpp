#include "pictures/gif_decoder.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr GifRowSink& row_sink = gif_decoder.row_sink;

// Where the sliding part of the window starts: after the 256 pixel values.
constexpr uint32_t kWindowStart = 256;
// When the window moves, no more than this much of it stays: strings that
// lie further back are dropped to the prefix chain.
constexpr uint32_t kWindowKept = kGifWindowSize / 2;
// The most bits a code takes; a code starting below limit - kLongestCode
// bits is surely whole.
constexpr uint32_t kLongestCode = kGifMaxCodeSize;

// Copies `length` pixels from `from` to `to`, sixteen at a time, through a
// register: `to` lies at least `length` bytes after `from`, so every pixel
// wanted is read before anything overwrites it. Up to 15 bytes past the
// string are written too; the window has room for them, and later output
// overwrites them.
inline void copy_string(uint8_t* to, const uint8_t* from, uint32_t length) {
  uint8_t chunk[16];
  std::memcpy(chunk, from, sizeof chunk);
  std::memcpy(to, chunk, sizeof chunk);
  if (length > sizeof chunk) [[unlikely]] {
    for (uint32_t done = sizeof chunk; done < length; done += sizeof chunk) {
      std::memcpy(chunk, from + done, sizeof chunk);
      std::memcpy(to + done, chunk, sizeof chunk);
    }
  }
}

// Slots from `code` on no longer hold a string the table knows by place.
void forget_strings_from(GifDecoder& d, int code) {
  std::memset(d.string_length + code, 0, sizeof d.string_length[0] * static_cast<size_t>(kGifTableSize - code));
}

// The decoder's state while it copies strings the table knows, from the
// loop's own variables.
struct KnownCodes {
  uint32_t position_bits, limit, code_size, mask, next_free, old_code;
  uint8_t fin_char;
  uint32_t previous_offset, previous_length, position, row_end;
};

// Decodes codes while each is surely whole and a string this table assigned
// (or a root code), copied from where it lies, or the string being defined
// from a known previous one; stops before any other code,
// once a row is complete, and before the entry that widens the codes. With
// room in the table each code adds an entry; with the table full, none
// does. Kept out of line so that its few variables stay in registers.
[[gnu::noinline]] void decode_known_codes(GifDecoder& d, KnownCodes& run) {
  uint32_t position_bits = run.position_bits;
  const uint32_t code_size = run.code_size, mask = run.mask;
  // How many codes are surely whole: those that start kLongestCode bits or
  // more before the end of the data.
  const uint32_t whole = position_bits + kLongestCode <= run.limit
                             ? (run.limit - kLongestCode - position_bits) / code_size + 1
                             : 0;
  uint32_t position = run.position;
  const uint32_t row_end = run.row_end;
  if (run.next_free < mask) {
    uint32_t next_free = run.next_free, old_code = run.old_code, previous_offset = run.previous_offset;
    uint32_t entry_length = run.previous_length + (run.previous_length != 0);
    uint8_t fin_char = run.fin_char;
    // Up to the entry that widens the codes.
    for (uint32_t left = std::min(whole, mask - next_free); left != 0; --left) {
      uint64_t word;
      std::memcpy(&word, d.input + position_bits / 8, sizeof word);
      const unsigned code = static_cast<unsigned>(word >> (position_bits & 7)) & mask;
      uint32_t length = d.string_length[code];
      uint8_t first;
      if (length != 0) [[likely]] {
        copy_string(d.window + position, d.window + d.string_offset[code], length);
        first = d.first_pixel[code];
      } else if (code == next_free && entry_length != 0) {
        // The string being defined: the previous one, which ends where this
        // one starts, and its own first pixel.
        // Copied from where the previous code's string was first made, when
        // the table still knows it there, rather than from the pixels just
        // written, which the processor may not have stored yet.
        length = entry_length;
        const uint32_t from = d.string_length[old_code] == length - 1 ? d.string_offset[old_code] : previous_offset;
        copy_string(d.window + position, d.window + from, length - 1);
        d.window[position + length - 1] = d.window[from];
        first = fin_char;
      } else {
        break;
      }
      position_bits += code_size;
      d.prefix[next_free] = static_cast<uint16_t>(old_code);
      d.suffix[next_free] = first;
      d.first_pixel[next_free] = fin_char;
      d.string_offset[next_free] = previous_offset;
      d.string_length[next_free] = static_cast<uint16_t>(entry_length);
      old_code = code;
      fin_char = first;
      previous_offset = position;
      entry_length = length + 1;
      position += length;
      ++next_free;
      if (position >= row_end) break;
    }
    run.next_free = next_free;
    run.old_code = old_code;
    run.previous_offset = previous_offset;
    run.fin_char = fin_char;
    if (entry_length != 0) run.previous_length = entry_length - 1;
  } else if (run.next_free > mask) {
    for (uint32_t left = whole; left != 0; --left) {
      uint64_t word;
      std::memcpy(&word, d.input + position_bits / 8, sizeof word);
      const unsigned code = static_cast<unsigned>(word >> (position_bits & 7)) & mask;
      const uint32_t length = d.string_length[code];
      if (length == 0) break;
      position_bits += code_size;
      copy_string(d.window + position, d.window + d.string_offset[code], length);
      position += length;
      if (position >= row_end) break;
    }
  }
  run.position_bits = position_bits;
  run.position = position;
}

// Moves the part of the window still needed to its start: the current row,
// the previous code's string and every string the table knows by its
// place, as far as they lie within kWindowKept of the end; strings further
// back are left to the prefix chain.
void move_window(GifDecoder& d, uint32_t* position, uint32_t* row_start, uint32_t* previous_offset,
                 uint32_t* previous_length, unsigned next_free) {
  const uint32_t oldest = *position - kWindowKept;
  uint32_t keep_from = *row_start;
  if (*previous_length != 0) {
    if (*previous_offset < oldest) *previous_length = 0;
    else keep_from = std::min(keep_from, *previous_offset);
  }
  for (unsigned code = static_cast<unsigned>(d.first_free); code < next_free; ++code) {
    if (d.string_length[code] == 0) continue;
    if (d.string_offset[code] < oldest) d.string_length[code] = 0;
    else keep_from = std::min(keep_from, d.string_offset[code]);
  }
  const uint32_t shift = keep_from - kWindowStart;
  std::memmove(d.window + kWindowStart, d.window + keep_from, *position - keep_from);
  for (unsigned code = static_cast<unsigned>(d.first_free); code < next_free; ++code)
    if (d.string_length[code] != 0) d.string_offset[code] -= shift;
  *previous_offset -= shift;
  *row_start -= shift;
  *position -= shift;
}

}  // namespace

void set_gif_row_sink(GifRowSink sink) { row_sink = sink; }

void gif_decoder_translate(const uint8_t* values) { std::memcpy(gif_decoder.window, values, 256); }

int16_t gif_decoder_start(int row_width, int min_code_size) {
  GifDecoder& d = gif_decoder;
  d.ready = false;
  d.row_width = static_cast<int16_t>(row_width);
  d.min_code_size = static_cast<int16_t>(min_code_size);
  if (min_code_size < 2 || min_code_size > 9) return kGifBadCodeSize;
  // A row that the row buffer cannot hold is not decoded at all.
  if (row_width < 1 || row_width > kGifMaxRowWidth) return kGifBadRowWidth;

  d.clear_code = static_cast<int16_t>(1 << min_code_size);
  d.end_code = static_cast<int16_t>(d.clear_code + 1);
  d.first_free = static_cast<int16_t>(d.clear_code + 2);
  d.code_size = static_cast<int16_t>(min_code_size + 1);
  d.max_code = static_cast<int16_t>(1 << d.code_size);
  // As a Clear code leaves it: the first code fills the End code's slot.
  d.next_free = d.end_code;
  d.after_clear = false;

  d.bit_position = 0;
  d.bit_limit = 0;
  d.old_code = 0;
  d.fin_char = 0;
  d.stack_top = 0;
  d.row_position = 0;
  d.pixels_left = d.row_width;

  d.window_position = kWindowStart;
  d.row_start = kWindowStart;

  // Root codes are one pixel, their low 8 bits (with m = 9 the codes 256 to
  // 511 give 0 to 255 again), copied from the pixel values at the window's
  // start; Clear and End are no strings. Prefix and suffix keep what they
  // hold.
  for (int v = 0; v < 256; ++v) d.window[v] = static_cast<uint8_t>(v);
  for (int k = 0; k < d.clear_code; ++k) {
    d.string_offset[k] = static_cast<uint32_t>(k & 0xFF);
    d.string_length[k] = 1;
    d.first_pixel[k] = static_cast<uint8_t>(k);
  }
  forget_strings_from(d, d.clear_code);
  // OldCode 0 with FinChar 0, but as after a Clear code its string counts as
  // unknown, so that the first entry (in the End code's slot) does too.
  d.previous_offset = 0;
  d.previous_length = 0;
  d.ready = true;
  return kGifDecoderReady;
}

int16_t gif_decoder_feed(int count, const uint8_t* bytes) {
  GifDecoder& d = gif_decoder;
  if (!d.ready) return kGifFeedEnded;
  // Sub-blocks hold at most 255 bytes; anything longer goes in pieces.
  for (; count > kGifMaxSubBlock; count -= kGifMaxSubBlock, bytes += kGifMaxSubBlock)
    if (gif_decoder_feed(kGifMaxSubBlock, bytes) == kGifFeedEnded) return kGifFeedEnded;

  // Behind the bytes left over from the last sub-block, this one.
  const unsigned kept = (d.bit_limit - (d.bit_position & ~7u)) / 8;
  if (kept > 0) std::memmove(d.input, d.input + d.bit_position / 8, kept);
  if (count < 0) count = 0;
  std::memcpy(d.input + kept, bytes, static_cast<size_t>(count));
  std::memset(d.input + kept + count, 0, 8);
  const uint8_t* const input = d.input;
  const uint32_t limit = 8 * (kept + static_cast<uint32_t>(count));
  uint32_t position_bits = d.bit_position & 7u;

  unsigned code_size = static_cast<unsigned>(d.code_size);
  uint32_t mask = (1u << code_size) - 1;
  unsigned next_free = static_cast<unsigned>(d.next_free);
  unsigned old_code = static_cast<unsigned>(d.old_code);
  uint8_t fin_char = d.fin_char;
  // The string of old_code, as the next entry starts from it.
  uint32_t previous_offset = d.previous_offset;
  uint32_t previous_length = d.previous_length;
  uint32_t position = d.window_position;
  uint32_t row_start = d.row_start;
  const uint32_t width = static_cast<uint32_t>(d.row_width);
  uint32_t row_end = row_start + width;
  uint32_t* const string_offset = d.string_offset;
  uint16_t* const string_length = d.string_length;
  uint8_t* const window = d.window;
  bool after_clear = d.after_clear;
  int16_t result = kGifFeedMore;

  auto read_code = [&]() {
    uint64_t word;
    std::memcpy(&word, input + position_bits / 8, sizeof word);
    const unsigned code = static_cast<unsigned>(word >> (position_bits & 7)) & mask;
    position_bits += code_size;
    return code;
  };
  // A new table entry, the previous string and this string's first pixel,
  // while there is room; `code` becomes the previous code. False when the
  // table is full. The new string lies where the previous one does, one
  // pixel longer: the pixel after it is this string's first.
  auto add_entry = [&](unsigned code, uint8_t first) {
    if (next_free > mask) return false;  // full: wait for a Clear code
    d.prefix[next_free] = static_cast<uint16_t>(old_code);
    d.suffix[next_free] = first;
    d.first_pixel[next_free] = fin_char;
    string_offset[next_free] = previous_offset;
    string_length[next_free] = static_cast<uint16_t>(previous_length + (previous_length != 0));
    old_code = code;
    fin_char = first;
    if (++next_free > mask && code_size < kGifMaxCodeSize) {
      ++code_size;
      mask = (1u << code_size) - 1;
    }
    return true;
  };

  unsigned code;
  uint32_t length;
  if (after_clear) goto first_after_clear;
  for (;;) {
    // The common case, while the code is surely whole.
    {
      KnownCodes run{position_bits, limit,    code_size,       mask,     next_free,
                     old_code,      fin_char, previous_offset, previous_length, position, row_end};
      decode_known_codes(d, run);
      position_bits = run.position_bits;
      next_free = run.next_free;
      old_code = run.old_code;
      fin_char = run.fin_char;
      previous_offset = run.previous_offset;
      previous_length = run.previous_length;
      position = run.position;
    }
    if (position >= row_end) goto rows_done;
    // Any other code, and codes near the end of the data, which may be cut off.
    if (position_bits + code_size > limit) break;  // the rest comes with the next sub-block
    code = read_code();
  any_code:
    if (code < next_free && string_length[code] != 0) {
      length = string_length[code];
      copy_string(window + position, window + string_offset[code], length);
      if (add_entry(code, d.first_pixel[code])) {
        previous_offset = position;
        previous_length = length;
      }
    } else if (code - d.clear_code < 2) {
      // The Clear and End codes never have a known string.
      if (code != static_cast<unsigned>(d.clear_code)) {
        result = kGifFeedEnded;
        break;
      }
      next_free = d.end_code;
      code_size = static_cast<unsigned>(d.min_code_size) + 1;
      mask = (1u << code_size) - 1;
      forget_strings_from(d, d.end_code);
      // The first entry fills the End code's slot, which must never look
      // like a known string: so the previous string counts as unknown.
      previous_length = 0;
    first_after_clear:
      // The first code after a Clear code, perhaps in the next sub-block.
      after_clear = true;
      if (position_bits + code_size > limit) break;
      code = read_code();
      after_clear = false;
      if (code == static_cast<unsigned>(d.clear_code)) continue;  // fresh already
      if (code == static_cast<unsigned>(d.end_code)) {
        result = kGifFeedEnded;
        break;
      }
      if (code >= next_free) code = 0;  // not a root code
      goto any_code;
    } else {
      uint8_t* const out = window + position;
      uint8_t first;
      if (code >= next_free && previous_length != 0) {
        // The string being defined: the previous string and its first pixel,
        // which lies just before this one in the window.
        length = previous_length;
        copy_string(out, window + previous_offset, length);
        first = fin_char;
        out[length] = window[previous_offset];
        ++length;
      } else {
        // A chain through slots this table did not assign: walk it pixel by
        // pixel exactly as the prefix and suffix say, last pixel first.
        unsigned top = 0;
        unsigned k = code;
        if (code >= next_free) {
          d.pixel_stack[top++] = fin_char;
          k = old_code;
        }
        const unsigned first_free = static_cast<unsigned>(d.first_free);
        while (k >= first_free) {
          if (top == kGifPixelStackSize) {
            result = kGifFeedEnded;  // a runaway chain ends the picture
            goto stop;
          }
          d.pixel_stack[top++] = d.suffix[k];
          k = d.prefix[k];
        }
        if (top == kGifPixelStackSize) {
          result = kGifFeedEnded;
          goto stop;
        }
        d.pixel_stack[top++] = static_cast<uint8_t>(k);
        first = static_cast<uint8_t>(k);
        // Written as the pixel values say (see gif_decoder_translate).
        for (unsigned i = 0; i < top; ++i) out[i] = window[d.pixel_stack[top - 1 - i]];
        length = top;
      }
      // Only the string just defined is known by its place: any other code
      // that comes this way leaves a previous string whose chain runs
      // through slots this table did not assign.
      const bool known = code == next_free && previous_length != 0;
      if (add_entry(code, first)) {
        previous_offset = position;
        previous_length = known ? length : 0;
      }
    }
    position += length;
    if (position < row_end) continue;

  rows_done:
    // Hand on every row this string completes.
    do {
      if (row_sink && !row_sink(window + row_start, static_cast<int16_t>(width))) {
        result = kGifFeedEnded;
        goto stop;
      }
      row_start = row_end;
      row_end += width;
    } while (position >= row_end);
    if (position > kGifWindowSize) {
      move_window(d, &position, &row_start, &previous_offset, &previous_length, next_free);
      row_end = row_start + width;
    }
  }

stop:
  d.bit_position = position_bits;
  d.bit_limit = limit;
  d.code_size = static_cast<int16_t>(code_size);
  d.max_code = static_cast<int16_t>(mask + 1);
  d.next_free = static_cast<int16_t>(next_free);
  d.old_code = static_cast<int16_t>(old_code);
  d.previous_offset = previous_offset;
  d.previous_length = static_cast<uint16_t>(previous_length);
  d.fin_char = fin_char;
  d.after_clear = after_clear;
  d.window_position = position;
  d.row_start = row_start;
  d.row_position = static_cast<int16_t>(position - row_start);
  d.pixels_left = static_cast<int16_t>(d.row_width - d.row_position);
  if (result == kGifFeedEnded) d.ready = false;
  return result;
}
