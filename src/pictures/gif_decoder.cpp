// The decoder in two parts that take turns: reading codes, which decodes
// them into the window until a row is complete there (read_codes), and row
// output, which hands on the rows the window holds complete and moves the
// window when it is full (write_rows). Where reading stopped is the
// decoder's state: the next code is any code, or the first after a Clear
// code, or the image has ended. Most codes go through decode_known_codes,
// a loop of its own over the codes that are surely whole and whose strings
// lie in the window; take_code does every other code one at a time.
#include "pictures/gif_decoder.h"

#include <algorithm>
#include <cstring>

namespace {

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
void forget_strings_from(GifDecoder& d, uint32_t code) {
  std::memset(d.string_length + code, 0, sizeof d.string_length[0] * (kGifTableSize - code));
}

// What reading codes stopped for.
enum class CodesRead {
  kRowComplete,  // the window holds a complete row
  kInputUsed,    // the rest of the next code comes with the next sub-block
  kImageEnded,   // an End code or a runaway chain
};

// What one code did.
enum class CodeTaken {
  kString,      // its string went into the window
  kCleared,     // a Clear code
  kImageEnded,  // an End code or a runaway chain
};

bool code_is_whole(const GifDecoder& d) { return d.bit_position + d.code_size <= d.bit_limit; }

unsigned read_code(GifDecoder& d) {
  uint64_t word;
  std::memcpy(&word, d.input + d.bit_position / 8, sizeof word);
  const unsigned code = static_cast<unsigned>(word >> (d.bit_position & 7)) & d.mask;
  d.bit_position += d.code_size;
  return code;
}

// Decodes codes while each is surely whole and a string this table assigned
// (or a root code), copied from where it lies, or the string being defined
// from a known previous one; stops before any other code, once a row is
// complete, and before the entry that widens the codes. With room in the
// table each code adds an entry; with the table full, none does. Works on
// copies of the decoder's counters, which the compiler can keep in
// registers, and is kept out of line so that it can.
[[gnu::noinline]] void decode_known_codes(GifDecoder& d) {
  uint32_t position_bits = d.bit_position;
  const uint32_t code_size = d.code_size, mask = d.mask;
  // How many codes are surely whole: those that start kLongestCode bits or
  // more before the end of the data.
  const uint32_t whole = position_bits + kLongestCode <= d.bit_limit
                             ? (d.bit_limit - kLongestCode - position_bits) / code_size + 1
                             : 0;
  uint32_t position = d.window_position;
  const uint32_t row_end = d.row_end;
  if (d.next_free < mask) {
    uint32_t next_free = d.next_free, old_code = d.old_code, previous_offset = d.previous_offset;
    uint32_t entry_length = d.previous_length + (d.previous_length != 0);
    uint8_t fin_char = d.fin_char;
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
    d.next_free = next_free;
    d.old_code = old_code;
    d.previous_offset = previous_offset;
    d.fin_char = fin_char;
    if (entry_length != 0) d.previous_length = entry_length - 1;
  } else if (d.next_free > mask) {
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
  d.bit_position = position_bits;
  d.window_position = position;
}

// A new table entry, the previous string and this string's first pixel,
// while there is room; `code` becomes the previous code, and the string
// just written at `at` (`length` pixels, 0 when not known by its place)
// the previous string. False when the table is full, which changes none of
// them. The new string lies where the previous one does, one pixel longer:
// the pixel after it is this string's first.
bool add_entry(GifDecoder& d, unsigned code, uint8_t first, uint32_t at, uint32_t length) {
  const uint32_t slot = d.next_free;
  if (slot > d.mask) return false;  // full: wait for a Clear code
  d.prefix[slot] = static_cast<uint16_t>(d.old_code);
  d.suffix[slot] = first;
  d.first_pixel[slot] = d.fin_char;
  d.string_offset[slot] = d.previous_offset;
  d.string_length[slot] = static_cast<uint16_t>(d.previous_length + (d.previous_length != 0));
  d.old_code = code;
  d.fin_char = first;
  d.previous_offset = at;
  d.previous_length = length;
  if (++d.next_free > d.mask && d.code_size < kGifMaxCodeSize) {
    ++d.code_size;
    d.mask = (1u << d.code_size) - 1;
  }
  return true;
}

// The table as a Clear code leaves it. The first entry fills the End code's
// slot, which must never look like a known string: so the previous string
// counts as unknown.
void clear_table(GifDecoder& d) {
  d.next_free = d.end_code;
  d.code_size = d.min_code_size + 1;
  d.mask = (1u << d.code_size) - 1;
  forget_strings_from(d, d.end_code);
  d.previous_length = 0;
}

// The string of a code whose string the table does not know by its place,
// into the window at window_position: `length` pixels and its first pixel.
// False for a chain too long for the pixel stack (a runaway chain).
bool write_unknown_string(GifDecoder& d, unsigned code, uint32_t* length, uint8_t* first) {
  uint8_t* const out = d.window + d.window_position;
  if (code >= d.next_free && d.previous_length != 0) {
    // The string being defined: the previous string and its first pixel,
    // which lies just before this one in the window.
    *length = d.previous_length;
    copy_string(out, d.window + d.previous_offset, *length);
    out[*length] = d.window[d.previous_offset];
    ++*length;
    *first = d.fin_char;
    return true;
  }
  // A chain through slots this table did not assign: walk it pixel by pixel
  // exactly as the prefix and suffix say, last pixel first.
  unsigned top = 0;
  unsigned k = code;
  if (code >= d.next_free) {
    d.pixel_stack[top++] = d.fin_char;
    k = d.old_code;
  }
  while (k >= d.first_free) {
    if (top == kGifPixelStackSize) return false;
    d.pixel_stack[top++] = d.suffix[k];
    k = d.prefix[k];
  }
  if (top == kGifPixelStackSize) return false;
  d.pixel_stack[top++] = static_cast<uint8_t>(k);
  // Written as the pixel values say (see gif_decoder_translate).
  for (unsigned i = 0; i < top; ++i) out[i] = d.window[d.pixel_stack[top - 1 - i]];
  *length = top;
  *first = static_cast<uint8_t>(k);
  return true;
}

// One code, whatever it is: its string into the window and its entry into
// the table, or a Clear or End code.
CodeTaken take_code(GifDecoder& d, unsigned code) {
  const uint32_t at = d.window_position;
  uint32_t length = d.string_length[code];
  if (code < d.next_free && length != 0) {
    copy_string(d.window + at, d.window + d.string_offset[code], length);
    add_entry(d, code, d.first_pixel[code], at, length);
  } else if (code == d.clear_code) {
    // The Clear and End codes never have a known string.
    clear_table(d);
    return CodeTaken::kCleared;
  } else if (code == d.end_code) {
    return CodeTaken::kImageEnded;
  } else {
    // Only the string just defined is known by its place: any other code
    // that comes this way leaves a previous string whose chain runs through
    // slots this table did not assign.
    const bool known = code == d.next_free && d.previous_length != 0;
    uint8_t first;
    if (!write_unknown_string(d, code, &length, &first)) return CodeTaken::kImageEnded;
    add_entry(d, code, first, at, known ? length : 0);
  }
  d.window_position += length;
  return CodeTaken::kString;
}

// Reading codes, from where the decoder stopped, until a row is complete,
// the sub-block is used up or the image data ends.
CodesRead read_codes(GifDecoder& d) {
  for (;;) {
    if (d.state == GifDecodeState::kAfterClear) {
      if (!code_is_whole(d)) return CodesRead::kInputUsed;
      unsigned code = read_code(d);
      d.state = GifDecodeState::kReadingCodes;
      if (code == d.end_code) return CodesRead::kImageEnded;
      // A repeated Clear code changes nothing: the table is fresh already.
      if (code == d.clear_code) continue;
      if (code >= d.next_free) code = 0;  // not a root code
      take_code(d, code);  // a root code: its string is always known
    } else {
      decode_known_codes(d);
      if (d.window_position >= d.row_end) return CodesRead::kRowComplete;
      // Any other code, and codes near the end of the data, which may be
      // cut off.
      if (!code_is_whole(d)) return CodesRead::kInputUsed;
      switch (take_code(d, read_code(d))) {
        case CodeTaken::kString: break;
        case CodeTaken::kCleared: d.state = GifDecodeState::kAfterClear; continue;
        case CodeTaken::kImageEnded: return CodesRead::kImageEnded;
      }
    }
    if (d.window_position >= d.row_end) return CodesRead::kRowComplete;
  }
}

// Moves the part of the window still needed to its start: the current row,
// the previous code's string and every string the table knows by its
// place, as far as they lie within kWindowKept of the end; strings further
// back are left to the prefix chain.
void move_window(GifDecoder& d) {
  const uint32_t oldest = d.window_position - kWindowKept;
  uint32_t keep_from = d.row_start;
  if (d.previous_length != 0) {
    if (d.previous_offset < oldest) d.previous_length = 0;
    else keep_from = std::min(keep_from, d.previous_offset);
  }
  for (uint32_t code = d.first_free; code < d.next_free; ++code) {
    if (d.string_length[code] == 0) continue;
    if (d.string_offset[code] < oldest) d.string_length[code] = 0;
    else keep_from = std::min(keep_from, d.string_offset[code]);
  }
  const uint32_t shift = keep_from - kWindowStart;
  std::memmove(d.window + kWindowStart, d.window + keep_from, d.window_position - keep_from);
  for (uint32_t code = d.first_free; code < d.next_free; ++code)
    if (d.string_length[code] != 0) d.string_offset[code] -= shift;
  d.previous_offset -= shift;
  d.row_start -= shift;
  d.row_end -= shift;
  d.window_position -= shift;
}

// Row output: hands on every row the window holds complete (a string may
// complete several), then moves the window once it is full. False when the
// sink asks to stop.
bool write_rows(GifDecoder& d) {
  do {
    if (d.row_sink && !d.row_sink(d.window + d.row_start, static_cast<int16_t>(d.row_width))) return false;
    d.row_start = d.row_end;
    d.row_end += d.row_width;
  } while (d.window_position >= d.row_end);
  if (d.window_position > kGifWindowSize) move_window(d);
  return true;
}

// Puts the sub-block behind the bytes left over from the last one.
void take_input(GifDecoder& d, int count, const uint8_t* bytes) {
  const unsigned kept = (d.bit_limit - (d.bit_position & ~7u)) / 8;
  if (kept > 0) std::memmove(d.input, d.input + d.bit_position / 8, kept);
  if (count < 0) count = 0;
  std::memcpy(d.input + kept, bytes, static_cast<size_t>(count));
  std::memset(d.input + kept + count, 0, 8);
  d.bit_position &= 7u;
  d.bit_limit = 8 * (kept + static_cast<uint32_t>(count));
}

}  // namespace

void set_gif_row_sink(GifRowSink sink) { gif_decoder.row_sink = sink; }

void gif_decoder_translate(const uint8_t* values) { std::memcpy(gif_decoder.window, values, 256); }

int16_t gif_decoder_start(int row_width, int min_code_size) {
  GifDecoder& d = gif_decoder;
  d.state = GifDecodeState::kStopped;
  if (min_code_size < 2 || min_code_size > 9) return kGifBadCodeSize;
  // A row that the row buffer cannot hold is not decoded at all.
  if (row_width < 1 || row_width > kGifMaxRowWidth) return kGifBadRowWidth;

  d.row_width = static_cast<uint32_t>(row_width);
  d.min_code_size = static_cast<uint32_t>(min_code_size);
  d.clear_code = 1u << d.min_code_size;
  d.end_code = d.clear_code + 1;
  d.first_free = d.clear_code + 2;
  d.code_size = d.min_code_size + 1;
  d.mask = (1u << d.code_size) - 1;
  // As a Clear code leaves it: the first code fills the End code's slot.
  d.next_free = d.end_code;

  d.bit_position = 0;
  d.bit_limit = 0;
  d.old_code = 0;
  d.fin_char = 0;

  d.window_position = kWindowStart;
  d.row_start = kWindowStart;
  d.row_end = kWindowStart + d.row_width;

  // Root codes are one pixel, their low 8 bits (with m = 9 the codes 256 to
  // 511 give 0 to 255 again), copied from the pixel values at the window's
  // start; Clear and End are no strings. Prefix and suffix keep what they
  // hold.
  for (int v = 0; v < 256; ++v) d.window[v] = static_cast<uint8_t>(v);
  for (uint32_t k = 0; k < d.clear_code; ++k) {
    d.string_offset[k] = k & 0xFF;
    d.string_length[k] = 1;
    d.first_pixel[k] = static_cast<uint8_t>(k);
  }
  forget_strings_from(d, d.clear_code);
  // OldCode 0 with FinChar 0, but as after a Clear code its string counts as
  // unknown, so that the first entry (in the End code's slot) does too.
  d.previous_offset = 0;
  d.previous_length = 0;
  d.state = GifDecodeState::kReadingCodes;
  return kGifDecoderReady;
}

int16_t gif_decoder_feed(int count, const uint8_t* bytes) {
  GifDecoder& d = gif_decoder;
  if (d.state == GifDecodeState::kStopped) return kGifFeedEnded;
  // Sub-blocks hold at most 255 bytes; anything longer goes in pieces.
  for (; count > kGifMaxSubBlock; count -= kGifMaxSubBlock, bytes += kGifMaxSubBlock)
    if (gif_decoder_feed(kGifMaxSubBlock, bytes) == kGifFeedEnded) return kGifFeedEnded;

  take_input(d, count, bytes);
  for (;;) {
    switch (read_codes(d)) {
      case CodesRead::kInputUsed:
        return kGifFeedMore;
      case CodesRead::kRowComplete:
        if (write_rows(d)) continue;
        [[fallthrough]];  // the sink's stop ends the image
      case CodesRead::kImageEnded:
        d.state = GifDecodeState::kStopped;
        return kGifFeedEnded;
    }
  }
}
