// libFuzzer harness for the text readers over arbitrary text objects and
// fonts: a text box drawn with odd rectangles, then the text paginated and
// read in the full-screen reader (its first, second and last pages). The
// fonts are a .FON file taken from the input and Debian's MS Sans Serif,
// chosen by font escapes through three option strings of the input. How to
// build and run it is written in this folder's CMakeLists.txt.
//
// Input: 6 words (x, y, width, height, line height, letter index), a word of
// the font file's length, 3 option strings of 32 bytes, the font file, the
// text.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "container/issue_data.h"
#include "host/headless/headless_host.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/video.h"
#include "shell/fresh_start.h"
#include "text/paginator.h"
#include "text/text_box.h"
#include "text/text_reader.h"
#include "text/text_state.h"

namespace {

constexpr int kSlots = 3;
constexpr size_t kHeaderBytes = 14 + kSlots * kFontOptionsLength;
constexpr uint32_t kTextOffset = 1;  // offset 0 means no text

int16_t word(const uint8_t* at) { return static_cast<int16_t>(at[0] | at[1] << 8); }

std::string fd_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

int program_file = -1, font_file = -1;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    std::freopen("/dev/null", "w", stdout);
    program_file = memfd_create("program", 0);
    font_file = memfd_create("font", 0);
    return true;
  }();
  (void)ready;
  if (size < kHeaderBytes) return 0;
  const size_t font_size = std::min<size_t>(static_cast<uint16_t>(word(data + 12)), size - kHeaderBytes);
  const uint8_t* font = data + kHeaderBytes;
  const uint8_t* text = font + font_size;
  const auto text_size = static_cast<uint32_t>(data + size - text);

  start_afresh();
  HeadlessHost host({});
  set_host(&host);
  set_exit_terminator(throw_program_exit);
  program_path = fd_path(program_file);
  ftruncate(program_file, 0);
  pwrite(program_file, "\xFF", 1, 0);
  pwrite(program_file, text, text_size, kTextOffset);
  ftruncate(font_file, 0);
  pwrite(font_file, font, font_size, 0);

  set_video_mode(kMode640x480);
  issue_header.font_count = kSlots;
  for (int n = 0; n < kSlots; ++n) {
    std::memcpy(issue_header.font_options[n], data + 14 + n * kFontOptionsLength, kFontOptionsLength);
    issue_header.font_options[n][kFontOptionsLength - 1] = '\0';
  }
  register_fonts("/usr/share/wine/fonts/sserife.fon");
  register_fonts(fd_path(font_file).c_str());
  try {
    draw_text_box(kTextOffset, text_size, word(data + 8), word(data), word(data + 2), word(data + 4),
                  word(data + 6), word(data + 10));
    const int32_t pages = paginate_text(kTextOffset, text_size);
    open_text_reader(kTextOffset, text_size);
    for (int32_t page : {1, pages - 1})
      if (page > 0 && page < pages) show_text_page(page);
  } catch (const ProgramExit&) {
  }
  delete_temp_files();  // the spill file
  set_host(nullptr);
  return 0;
}
