#include "text/text_box.h"

#include <cstring>

#include "container/issue_data.h"
#include "devices/mouse.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "text/text_object.h"
#include "text/word_flow.h"

namespace {

// The more strip's label; the letter after "ALT-" is that of the item button.
constexpr char kStripText[] = "ALT-A=More";
constexpr int kStripLetter = 4;
constexpr const char* kStripFont = "t'helv' b h11";

// Lines go down by the pitch of the current font, and each line is drawn
// with its top at the baseline less the ascent, so that words in fonts of
// different heights share the baseline.
struct BoxLayout {
  int baseline = 0;
  int pitch = 0;
  int ascent = 0;

  bool new_line(LineCause) {
    baseline += pitch;
    move_to(0, baseline - ascent);
    return true;
  }
  void draw(const char* text) { out_text(text); }
};

class TextBox {
 public:
  TextBox(int x, int y, int width, int height, int line_height)
      : x_(x), y_(y), width_(width), height_(height), flow_(layout_, width) {
    layout_.pitch = line_height;
  }

  int16_t draw(uint32_t offset, uint32_t size, int16_t letter_index);

 private:
  enum class Escape { kTaken, kInvalid };

  void set_box_viewport() { set_viewport(x_, y_, x_ + width_, y_ + height_); }
  int take_leading_escapes(bool* invalid);
  bool take(int byte);
  Escape use_font(int n);
  Escape use_ink(int n);
  void draw_more_strip(int16_t letter_index);

  TextSource source_;
  const int x_, y_, width_, height_;
  BoxLayout layout_;
  WordFlow<BoxLayout> flow_;
  int colour_ = 0;
};

int16_t TextBox::draw(uint32_t offset, uint32_t size, int16_t letter_index) {
  set_box_viewport();
  set_color(0);
  flow_.set_space_width(text_width(" "));
  if (text_width("W") > width_) return 1;
  hide_cursor();
  switch (source_.open(offset, size)) {
    case TextSource::Opened::kOk:
      break;
    case TextSource::Opened::kNoFile:
      console_print("Error opening file!\n");
      show_cursor();
      return 0;
    case TextSource::Opened::kNoSeek:
      fail_run("Displaytext error!  Can't seek in program file!\n");
  }

  bool invalid = false;
  const int first = take_leading_escapes(&invalid);
  int16_t result = 0;
  if (!invalid) {
    move_to(0, layout_.baseline - layout_.ascent);
    const ScanEnd end = scan_text(
        source_, flow_, first, [this](int byte) { return take(byte); }, [this] { return source_.next(); },
        [this](int) { return layout_.baseline > height_; });
    result = end == ScanEnd::kFull;
  }
  source_.close();
  if (result == 1 && height_ > 14 && width_ > 70 && letter_index >= 0) draw_more_strip(letter_index);
  show_cursor();
  return result;
}

// The escapes at the very start: fonts, inks and paper take effect; the code
// of FE FE or of an unknown escape is the first byte of the text proper (so
// the second FE of FE FE starts an escape inside the text).
int TextBox::take_leading_escapes(bool* invalid) {
  int byte = source_.next();
  while (byte == kEscapeByte) {
    const int code = source_.next();
    if (code != kFontEscape && code != kInkEscape && code != kPaperEscape) {
      byte = code;
      break;
    }
    const int n = source_.next();
    if (n == kTextEnd) {
      byte = n;
      break;
    }
    if (code == kFontEscape) {
      if (use_font(n) == Escape::kInvalid) {
        *invalid = true;
        break;
      }
    } else if (code == kInkEscape) {
      if (use_ink(n) == Escape::kInvalid) {
        console_print("Bad Ink");
        *invalid = true;
        break;
      }
    } else if (n != kNoPaper) {
      // The viewport clips the whole-screen rectangle to exactly the box.
      set_color(n);
      draw_rectangle(kRectFill, 0, 0, 639, 479);
      set_color(colour_);
    }
    byte = source_.next();
  }
  layout_.baseline = layout_.pitch;
  return byte;
}

// Escapes inside the text: font, ink and paper (other than none) end the
// word so far without a space; font and ink then take effect. The code of
// any other escape is dropped.
bool TextBox::take(int byte) {
  if (byte != kEscapeByte) return flow_.take(byte);
  const int code = source_.next();
  if (code != kFontEscape && code != kInkEscape && code != kPaperEscape) return true;
  const int n = source_.next();
  if (n == kTextEnd) return true;  // cut off by the end of the text
  if (code == kPaperEscape) return n == kNoPaper || flow_.end_word();
  if (!flow_.end_word()) return false;
  if (code == kInkEscape) return use_ink(n) == Escape::kTaken;
  if (use_font(n) == Escape::kInvalid) return false;
  move_to(flow_.line_x(), layout_.baseline - layout_.ascent);
  return true;
}

TextBox::Escape TextBox::use_font(int n) {
  if (!valid_font_slot(n)) return Escape::kInvalid;
  select_font_slot(n);
  set_box_viewport();
  flow_.set_space_width(text_width(" "));
  FontInfo info;
  get_font_info(&info);
  layout_.pitch = info.pixel_height;
  layout_.ascent = info.ascent;
  return Escape::kTaken;
}

TextBox::Escape TextBox::use_ink(int n) {
  if (n > kInkLimit) return Escape::kInvalid;
  colour_ = n;
  set_color(n);
  return Escape::kTaken;
}

void TextBox::draw_more_strip(int16_t letter_index) {
  set_color(8);
  draw_rectangle(kRectOutline, 0, height_ - 14, width_, height_);
  set_color(7);
  draw_rectangle(kRectFill, 1, height_ - 13, width_ - 1, height_ - 1);
  set_color(0);
  move_to(3, height_ - 12);
  set_font(kStripFont);
  char text[sizeof kStripText];
  std::memcpy(text, kStripText, sizeof text);
  text[kStripLetter] = static_cast<char>('A' + letter_index);
  out_text(text);
}

}  // namespace

int16_t draw_text_box(uint32_t offset, uint32_t size, int16_t default_line_height, int16_t x,
                      int16_t y, int16_t width, int16_t height, int16_t letter_index) {
  TextBox box(x, y, width, height, default_line_height);
  return box.draw(offset, size, letter_index);
}
