// libFuzzer harness for the GIF loader and decoder: the input is a GIF
// picture in the program file, drawn twice (the second time over the string
// table the first left behind) as a photo or into a page rectangle that the
// first input byte chooses, odd rectangles included. How to build and run it
// is written in this folder's CMakeLists.txt.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "container/issue_data.h"
#include "pictures/display.h"
#include "pictures/palette.h"
#include "pictures/row_writer.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "platform/video.h"
#include "shell/fresh_start.h"

namespace {

// A stray zero byte waits for a key: one is always there.
class FuzzHost final : public Host {
 public:
  void video_changed() override {}
  void mode_switching(int, int) override {}
  void pump_input() override {}
  void input_empty() override {
    KeyEvent key;
    key.scan_code = 0x1E;
    key.ascii = 'a';
    keyboard_interrupt(key);
  }
  int64_t clock_ms() override { return 0; }
  void shutdown(int, const char*) override {}
};

struct Rectangle {
  int16_t x, y, width, height;
};

// Page rectangles, sound and damaged: wider than the column map, reaching
// off the screen, one row high, empty.
constexpr Rectangle kRectangles[] = {
    {110, 10, 336, 338}, {600, 20, 100, 50}, {-500, 10, 2000, 21}, {0, 0, 1, 1},
    {5, 5, 640, 1},      {10, 470, 30, 30},  {-30000, -30000, 32000, 32000},
};

int program_file = -1;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzHost fuzz_host;
  static const bool ready = [] {
    set_host(&fuzz_host);
    std::freopen("/dev/null", "w", stdout);  // the loader's messages
    program_file = memfd_create("program", 0);
    return true;
  }();
  (void)ready;
  if (size < 1) return 0;

  // The GIF at offset 1 (offset 0 means no picture).
  ftruncate(program_file, 0);
  pwrite(program_file, data, size, 0);
  start_afresh();
  program_path = "/proc/self/fd/" + std::to_string(program_file);
  set_video_mode(kMode640x480);
  const uint8_t choice = data[0];
  for (int round = 0; round < 2; ++round) {
    if (choice % 8 == 7) {
      show_photo(1, static_cast<uint32_t>(size - 1));
      set_video_mode(kMode640x480);
      reset_palette();
    } else {
      const Rectangle& r = kRectangles[choice % 8];
      show_picture(1, static_cast<uint32_t>(size - 1), kPlacePage, r.x, r.y, r.width, r.height);
    }
  }
  return 0;
}
