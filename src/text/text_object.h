// Text objects: `size` bytes at an offset of the program file, read one byte
// at a time. Each byte is a separator, a line break, a character, or the
// escape byte that starts a two- or three-byte escape sequence:
//
//   FE 01 n   font escape: font slot n of the issue header
//   FE 02 n   ink escape: text colour n (0..15)
//   FE 03 n   paper escape: background colour n, 16 for none
//   FE FE     doubled escape byte
//   FE c      any other code
//
// How a reader treats an escape depends on the reader; the word flow
// (word_flow.h) lays out the rest.
#pragma once

#include <cstdint>
#include <optional>

#include "container/program_file.h"

constexpr int kEscapeByte = 0xFE;
constexpr int kFontEscape = 0x01;
constexpr int kInkEscape = 0x02;
constexpr int kPaperEscape = 0x03;
constexpr int kNoPaper = 16;    // paper escape argument that leaves the background
constexpr int kInkLimit = 15;   // highest valid ink

// What TextSource::next gives once the text or the file has ended.
constexpr int kTextEnd = -1;

enum class ByteClass : uint8_t {
  kSeparator,  // 0x00, 0x20: ends the word, which is placed with one space
  kBreak,      // 0x0D, 0x0A: ends the word like a separator, then a new line
  kEscape,     // 0xFE
  kCharacter,  // everything else: a glyph of the current font
};

constexpr ByteClass byte_class(int byte) {
  switch (byte) {
    case 0x00:
    case 0x20:
      return ByteClass::kSeparator;
    case 0x0D:
    case 0x0A:
      return ByteClass::kBreak;
    case kEscapeByte:
      return ByteClass::kEscape;
    default:
      return ByteClass::kCharacter;
  }
}

// One text (or the part of it from a page start on), read from the program
// file through a handle of its own, one byte at a time. Every read counts,
// escape bytes included; once the count passes the budget, or the file has
// ended, reads give kTextEnd, so no byte after the object is ever taken for
// text. The file is read in blocks that stop at the budget, so a byte costs
// a compare and a load, and the count passes the budget only in refill.
class TextSource {
 public:
  enum class Opened { kOk, kNoFile, kNoSeek };

  TextSource() = default;
  TextSource(const TextSource&) = delete;
  TextSource& operator=(const TextSource&) = delete;
  ~TextSource() { close(); }

  // Opens the program file and seeks to the stored offset, by the program
  // file's seek rule (kNoSeek for an offset of 2^31 or more).
  Opened open(uint32_t offset, int64_t budget);
  void close();

  int next() { return next_ < end_ ? *next_++ : refill(); }
  // The byte the next read gives if it is already read in, else kTextEnd.
  int peek_read_in() const { return next_ < end_ ? *next_ : kTextEnd; }
  // The block read in last, [read_in_start(), read_in_end()), and the
  // first of its bytes not taken yet; blocks_read counts the blocks.
  const uint8_t* read_in_start() const { return block_; }
  const uint8_t* read_in() const { return next_; }
  const uint8_t* read_in_end() const { return end_; }
  // Takes the bytes read in up to `to`, as that many next() calls would.
  void take_read_in(const uint8_t* to) { next_ = to; }
  uint64_t blocks_read() const { return blocks_read_; }

  static constexpr int kBlockSize = 16384;

  int64_t count() const { return taken_ + (next_ - block_) + overrun_; }
  bool text_ended() const { return text_ended_; }
  bool file_ended() const { return file_ended_; }
  // Absolute offset of the byte the last read took.
  int64_t last_position() const { return offset_ + count() - 1; }
  // Absolute offset of a byte of the block read in.
  int64_t position_of(const uint8_t* at) const { return offset_ + taken_ + (at - block_); }

 private:
  int refill();


  std::optional<ProgramFile> file_;
  int64_t offset_ = 0;
  int64_t budget_ = 0;
  int64_t taken_ = 0;    // bytes of the blocks before the current one
  int64_t overrun_ = 0;  // reads that found the text or the file ended
  bool text_ended_ = false;  // the count has passed the budget
  bool file_ended_ = false;
  const uint8_t* next_ = nullptr;
  const uint8_t* end_ = nullptr;
  uint64_t blocks_read_ = 0;
  // With room for reading 64 bytes from any of its bytes.
  uint8_t block_[kBlockSize + 64];
};

// Whether n names a font slot of the issue.
bool valid_font_slot(int n);

// set_font with the option string of font slot n. The stored string fills
// its 32 bytes and need not end in a NUL, so a terminated copy is passed.
void select_font_slot(int n);
