/*
 * Puts the reader's global state back and installs a scripted host for each test, then lets tests
 * read video memory back as numbers or text. start() can run again within a test, since it first
 * drops the previous host.
 */
#include "support/machine.h"

#include "container/stamp_block.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/video.h"
#include "shell/fresh_start.h"

namespace {

// The block as built, taken before any test binds an issue onto the reader
// by writing into it (as quire-bind writes into the file).
const StampedBlock unbound_stamp = reader_stamp;

}  // namespace

void MachineTest::start(const std::string& script) {
  // The global host pointer is cleared before the object it points to is destroyed.
  set_host(nullptr);
  host_.reset();
  start_afresh();
  reader_stamp = unbound_stamp;
  std::vector<ScriptStep> steps;
  std::string error;
  // A bad script marks the test failed but does not stop the setup.
  if (!parse_script(script, &steps, &error)) ADD_FAILURE() << error;
  host_ = std::make_unique<HeadlessHost>(std::move(steps));
  set_host(host_.get());
  mouse_driver_install(true);
  set_exit_terminator(throw_program_exit);
}

void MachineTest::TearDown() {
  delete_temp_files();
  set_exit_terminator(nullptr);
  set_host(nullptr);
}

void start_next_case() {
  delete_temp_files();
  machine.runtime = {};
}

int pixel(int x, int y) { return video.pixels[y * video.width + x]; }

std::vector<std::string> pixel_rows(int x, int y, int width, int height) {
  std::vector<std::string> rows;
  for (int r = 0; r < height; ++r) {
    std::string row;
    for (int c = 0; c < width; ++c) {
      int v = pixel(x + c, y + r);
      row += v < 10 ? static_cast<char>('0' + v) : v < 16 ? static_cast<char>('a' + v - 10) : '#';
    }
    rows.push_back(row);
  }
  return rows;
}

// Both corners are inclusive: x 220 to 420 on one row checks 201 pixels.
int pixels_not(int value, int x1, int y1, int x2, int y2) {
  int count = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) count += pixel(x, y) != value;
  return count;
}
