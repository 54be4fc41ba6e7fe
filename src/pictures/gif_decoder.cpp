#include "pictures/gif_decoder.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "string tails and table slots are read and written as little-endian words");

GifDecoder gif_decoder;

namespace {

GifRowSink row_sink = nullptr;

// Fields of a fast-form slot (see GifDecoder::strings).
constexpr uint64_t kTailBits = 0xFFFFFFFF;
constexpr int kLengthShift = 32, kHeadShift = 44, kFirstShift = 56;
constexpr uint64_t kLengthOne = uint64_t{1} << kLengthShift;
constexpr uint64_t kHeadBits = uint64_t{0xFFF} << kHeadShift;

inline unsigned length_of(uint64_t s) { return static_cast<unsigned>(s >> kLengthShift) & 0xFFF; }
inline unsigned head_of(uint64_t s) { return static_cast<unsigned>(s >> kHeadShift) & 0xFFF; }
inline uint8_t first_of(uint64_t s) { return static_cast<uint8_t>(s >> kFirstShift); }

inline uint64_t root_string(unsigned code) {
  const uint64_t pixel = code & 0xFF;
  return pixel | kLengthOne | pixel << kFirstShift;
}

// A slot that records only the first pixel (the fin_char to come).
inline uint64_t unknown_string(uint8_t first) { return static_cast<uint64_t>(first) << kFirstShift; }

// Writes a known string at `out`. The first store may run up to 7 bytes past
// the string's end; the row buffer has room for it.
inline void copy_string(const uint64_t* strings, uint64_t s, uint8_t* out) {
  unsigned at = (length_of(s) - 1) & ~3u;
  std::memcpy(out + at, &s, sizeof s);
  unsigned head = head_of(s);
  while (at > 0) {
    at -= 4;
    const uint64_t h = strings[head];
    const auto tail = static_cast<uint32_t>(h);
    std::memcpy(out + at, &tail, sizeof tail);
    head = head_of(h);
  }
}

// The slot for string(old_code) + pixel, where `from` is string(old_code)
// (length 0: not known, and so the new string is not known either).
inline uint64_t extend_string(uint64_t from, unsigned old_code, uint8_t pixel) {
  const unsigned length = length_of(from);
  if (length == 0) [[unlikely]]
    return unknown_string(pixel);
  const unsigned used = length & 3u;
  if (used != 0) return (from + kLengthOne) | static_cast<uint64_t>(pixel) << (8 * used);
  return ((from & ~(kTailBits | kHeadBits)) + kLengthOne) | pixel |
         static_cast<uint64_t>(old_code) << kHeadShift;
}

}  // namespace

void set_gif_row_sink(GifRowSink sink) { row_sink = sink; }

void gif_decoder_reset() {
  gif_decoder = GifDecoder{};
  row_sink = nullptr;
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

  d.bit_position = 0;
  d.bit_limit = 0;
  d.old_code = 0;
  d.fin_char = 0;
  d.stack_top = 0;
  d.row_position = 0;
  d.pixels_left = d.row_width;

  // Root codes are one pixel, their low 8 bits (with m = 9 the codes 256 to
  // 511 give 0 to 255 again); Clear and End are no strings. Prefix and
  // suffix, and every slot from first_free on, keep what they hold.
  for (int k = 0; k < d.first_free; ++k)
    d.strings[k] = k < d.clear_code ? root_string(static_cast<unsigned>(k)) : 0;
  // OldCode 0 with FinChar 0, but as after a Clear code its string counts as
  // unknown, so that the first entry (in the End code's slot) does too.
  d.previous = unknown_string(0);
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
  uint64_t previous = d.previous;
  unsigned position = static_cast<unsigned>(d.row_position);
  uint64_t* const strings = d.strings;
  uint8_t* const row = d.row;
  bool after_clear = d.after_clear;
  int16_t result = kGifFeedMore;

  // Codes are read as one 64-bit word from the byte holding their first bit.
  auto next_code = [&](unsigned* code) {
    if (position_bits + code_size > limit) return false;
    uint64_t word;
    std::memcpy(&word, input + position_bits / 8, sizeof word);
    *code = static_cast<unsigned>(word >> (position_bits & 7)) & mask;
    position_bits += code_size;
    return true;
  };
  // A new table entry, the previous string and this string's first pixel,
  // while there is room; `code` becomes the previous code.
  auto add_entry = [&](unsigned code, uint8_t first, uint64_t* entry) {
    if (next_free > mask) return false;  // full: wait for a Clear code
    d.prefix[next_free] = static_cast<uint16_t>(old_code);
    d.suffix[next_free] = first;
    *entry = extend_string(previous, old_code, first);
    strings[next_free] = *entry;
    old_code = code;
    if (++next_free > mask && code_size < kGifMaxCodeSize) {
      ++code_size;
      mask = (1u << code_size) - 1;
    }
    return true;
  };

  unsigned code;
  unsigned length;
  if (after_clear) goto first_after_clear;
  for (;;) {
    if (!next_code(&code)) break;  // the rest comes with the next sub-block
  dispatch:
    if (uint64_t string; code < next_free && length_of(string = strings[code]) != 0) [[likely]] {
      // A string this table assigned (or a root code): copy it.
      copy_string(strings, string, row + position);
      length = length_of(string);
      uint64_t entry;
      if (add_entry(code, first_of(string), &entry)) previous = string;
    } else if (code - d.clear_code < 2) {
      // The Clear and End codes never have a known string.
      if (code != static_cast<unsigned>(d.clear_code)) {
        result = kGifFeedEnded;
        break;
      }
      next_free = d.end_code;
      code_size = static_cast<unsigned>(d.min_code_size) + 1;
      mask = (1u << code_size) - 1;
      // The first entry fills the End code's slot, which must never look
      // like a known string: so the previous string counts as unknown.
      previous = unknown_string(first_of(previous));
    first_after_clear:
      // The first code after a Clear code, perhaps in the next sub-block.
      after_clear = true;
      if (!next_code(&code)) break;
      after_clear = false;
      if (code == static_cast<unsigned>(d.clear_code)) continue;  // fresh already
      if (code == static_cast<unsigned>(d.end_code)) {
        result = kGifFeedEnded;
        break;
      }
      if (code >= next_free) code = 0;  // not a root code
      goto dispatch;
    } else {
      uint8_t* const out = row + position;
      uint8_t first;
      if (code >= next_free && length_of(previous) != 0) {
        // The string being defined: the previous string and its first pixel.
        copy_string(strings, previous, out);
        length = length_of(previous);
        first = first_of(previous);
        out[length++] = first;  // fin_char
      } else {
        // A chain through slots this table did not assign: walk it pixel by
        // pixel exactly as the prefix and suffix say, last pixel first.
        unsigned top = 0;
        unsigned k = code;
        if (code >= next_free) {
          d.pixel_stack[top++] = first_of(previous);  // fin_char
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
        for (unsigned i = 0; i < top; ++i) out[i] = d.pixel_stack[top - 1 - i];
        length = top;
      }
      const bool defined_now = code == next_free;
      uint64_t entry;
      if (add_entry(code, first, &entry)) previous = defined_now ? entry : unknown_string(first);
    }

    // Hand on every row this string completes; what runs past the last one
    // moves to the front of the buffer.
    position += length;
    if (const unsigned width = static_cast<unsigned>(d.row_width); position >= width) [[unlikely]] {
      unsigned start = 0;
      do {
        if (row_sink && !row_sink(row + start, static_cast<int16_t>(width))) {
          result = kGifFeedEnded;
          goto stop;
        }
        start += width;
      } while (position - start >= width);
      position -= start;
      std::memmove(row, row + start, position);
    }
  }

stop:
  d.bit_position = position_bits;
  d.bit_limit = limit;
  d.code_size = static_cast<int16_t>(code_size);
  d.max_code = static_cast<int16_t>(mask + 1);
  d.next_free = static_cast<int16_t>(next_free);
  d.old_code = static_cast<int16_t>(old_code);
  d.previous = previous;
  d.fin_char = first_of(previous);
  d.after_clear = after_clear;
  d.row_position = static_cast<int16_t>(position);
  d.pixels_left = static_cast<int16_t>(d.row_width - position);
  if (result == kGifFeedEnded) d.ready = false;
  return result;
}
