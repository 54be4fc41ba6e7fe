#include "pictures/gif_decoder.h"

#include <bit>
#include <cstring>

#include "pictures/row_writer.h"

static_assert(std::endian::native == std::endian::little,
              "string tails are packed and stored as little-endian words");

GifDecoder gif_decoder;

namespace {

GifRowSink row_sink = write_picture_row;

// Codes in [special_base, special_base + special_span) leave the fast path:
// normally the Clear and End codes, right after a Clear code every code.
constexpr unsigned kEveryCode = 1u << 16;

inline void store_word(uint8_t* at, uint64_t value) { std::memcpy(at, &value, sizeof value); }

// Writes the string `s` (of s.length pixels) at `out`. The first store may
// run up to 7 bytes past the string's end; the row buffer has room for it.
inline void copy_string(const GifString* strings, const GifString& s, uint8_t* out) {
  int at = s.length - 1 - ((s.length - 1) & 7);
  store_word(out + at, s.tail);
  unsigned head = s.head;
  while (at > 0) {
    at -= 8;
    store_word(out + at, strings[head].tail);
    head = strings[head].head;
  }
}

// The fast form of the new string `from` + `pixel` in slot `slot`; `from`
// is known (length nonzero).
inline void extend_string(GifString* strings, unsigned slot, unsigned from, uint8_t pixel) {
  const GifString& s = strings[from];
  GifString& n = strings[slot];
  const unsigned used = s.length & 7;
  if (used != 0) {
    n.tail = s.tail | static_cast<uint64_t>(pixel) << (8 * used);
    n.head = s.head;
  } else {
    n.tail = pixel;
    n.head = static_cast<uint16_t>(from);
  }
  n.length = static_cast<uint16_t>(s.length + 1);
  n.first = s.first;
}

}  // namespace

void set_gif_row_sink(GifRowSink sink) { row_sink = sink ? sink : write_picture_row; }

void gif_decoder_reset() {
  gif_decoder = GifDecoder{};
  row_sink = write_picture_row;
}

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

  d.accumulator = 0;
  d.bit_count = 0;
  d.old_code = 0;
  d.fin_char = 0;
  d.stack_top = 0;
  d.row_position = 0;
  d.pixels_left = d.row_width;

  // Root codes are one pixel, their low 8 bits (with m = 9 the codes 256 to
  // 511 give 0 to 255 again). Slots from first_free on keep what they hold.
  for (int k = 0; k < d.first_free; ++k) {
    const auto pixel = static_cast<uint8_t>(k);
    d.strings[k] = GifString{pixel, 1, 0, pixel};
  }
  d.ready = true;
  return kGifDecoderReady;
}

int16_t gif_decoder_feed(int count, const uint8_t* bytes) {
  GifDecoder& d = gif_decoder;
  if (!d.ready) return kGifFeedEnded;

  const uint8_t* in = bytes;
  const uint8_t* const in_end = bytes + (count > 0 ? count : 0);
  uint64_t acc = d.accumulator;
  unsigned bits = static_cast<unsigned>(d.bit_count);
  unsigned code_size = static_cast<unsigned>(d.code_size);
  uint64_t mask = (uint64_t{1} << code_size) - 1;
  unsigned next_free = static_cast<unsigned>(d.next_free);
  unsigned max_code = static_cast<unsigned>(d.max_code);
  unsigned old_code = static_cast<unsigned>(d.old_code);
  uint8_t fin_char = d.fin_char;
  const unsigned clear_code = static_cast<unsigned>(d.clear_code);
  const unsigned first_free = static_cast<unsigned>(d.first_free);
  const unsigned width = static_cast<unsigned>(d.row_width);
  unsigned position = static_cast<unsigned>(d.row_position);
  unsigned special_base = d.after_clear ? 0 : clear_code;
  unsigned special_span = d.after_clear ? kEveryCode : 2;
  GifString* const strings = d.strings;
  uint8_t* const row = d.row;
  // The working copies go back into the record whenever feeding pauses.
  auto save = [&] {
    d.accumulator = acc;
    d.bit_count = static_cast<int16_t>(bits);
    d.input = in;
    d.bytes_left = static_cast<int16_t>(in_end - in);
    d.code_size = static_cast<int16_t>(code_size);
    d.next_free = static_cast<int16_t>(next_free);
    d.max_code = static_cast<int16_t>(max_code);
    d.old_code = static_cast<int16_t>(old_code);
    d.fin_char = fin_char;
    d.after_clear = special_span == kEveryCode;
    d.row_position = static_cast<int16_t>(position);
    d.pixels_left = static_cast<int16_t>(width - position);
  };

  for (;;) {
    // Gather the next code; a code cut by the sub-block's end waits for the
    // next sub-block.
    if (bits < code_size) {
      if (in_end - in >= 8) {
        uint64_t word;
        std::memcpy(&word, in, sizeof word);
        // Bits above those taken repeat what the next load brings again.
        acc |= word << bits;
        const unsigned taken = (63 - bits) >> 3;
        in += taken;
        bits += 8 * taken;
      } else {
        do {
          if (in == in_end) {
            save();
            return kGifFeedMore;
          }
          acc |= static_cast<uint64_t>(*in++) << bits;
          bits += 8;
        } while (bits < code_size);
      }
    }
    unsigned code = static_cast<unsigned>(acc & mask);
    acc >>= code_size;
    bits -= code_size;

    if (code - special_base < special_span) {
      if (special_span == kEveryCode) {
        // The first code after a Clear code.
        special_base = clear_code;
        special_span = 2;
        if (code == clear_code) continue;  // the state is fresh already
        if (code == clear_code + 1) break;  // End code
        if (code >= next_free) code = 0;   // not a root code
      } else if (code == clear_code) {
        next_free = clear_code + 1;
        code_size = static_cast<unsigned>(d.min_code_size) + 1;
        max_code = 1u << code_size;
        mask = max_code - 1;
        special_base = 0;
        special_span = kEveryCode;
        continue;
      } else {
        break;  // End code
      }
    }

    // Expand the code into the row at `position`.
    uint8_t* const out = row + position;
    unsigned length;
    uint8_t first;
    if (code < next_free && strings[code].length != 0) {
      const GifString& s = strings[code];
      length = s.length;
      first = s.first;
      copy_string(strings, s, out);
    } else if (code >= next_free && old_code < next_free && strings[old_code].length != 0) {
      // The string being defined: the previous string and its first pixel.
      const GifString& s = strings[old_code];
      length = s.length + 1u;
      first = s.first;
      copy_string(strings, s, out);
      out[s.length] = fin_char;
    } else {
      // A chain through slots this table did not assign: walk it pixel by
      // pixel exactly as the prefix and suffix tables say, last pixel first.
      unsigned top = 0;
      unsigned k = code;
      if (code >= next_free) {
        d.pixel_stack[top++] = fin_char;
        k = old_code;
      }
      while (k >= first_free) {
        if (top == kGifPixelStackSize) goto runaway;
        d.pixel_stack[top++] = d.suffix[k];
        k = d.prefix[k];
      }
      if (top == kGifPixelStackSize) goto runaway;
      d.pixel_stack[top++] = static_cast<uint8_t>(k);
      first = static_cast<uint8_t>(k);
      length = top;
      for (unsigned i = 0; i < top; ++i) out[i] = d.pixel_stack[top - 1 - i];
    }

    // A new table entry, the previous string and this string's first pixel,
    // while there is room.
    if (next_free < max_code) {
      d.prefix[next_free] = static_cast<uint16_t>(old_code);
      d.suffix[next_free] = first;
      if (old_code < next_free && strings[old_code].length != 0)
        extend_string(strings, next_free, old_code, first);
      else
        strings[next_free].length = 0;
      ++next_free;
      old_code = code;
      fin_char = first;
      if (next_free >= max_code && code_size < kGifMaxCodeSize) {
        max_code <<= 1;
        ++code_size;
        mask = max_code - 1;
      }
    }

    // Hand on every row this string completes; what runs past the last one
    // moves to the front of the buffer.
    position += length;
    if (position >= width) {
      unsigned start = 0;
      do {
        if (!row_sink(row + start, static_cast<int16_t>(width))) goto ended;
        start += width;
      } while (position - start >= width);
      position -= start;
      std::memmove(row, row + start, position);
    }
  }

runaway:
ended:
  save();
  d.ready = false;
  return kGifFeedEnded;
}
