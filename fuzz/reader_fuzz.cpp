// libFuzzer harness for the whole reader on arbitrary issue data behind a
// valid stamp: the input's first bytes are up to eight steps of input (keys
// and clicks), the rest is the issue data, placed behind a stand-in for the
// reader's image with the stamp pointing at its first byte. Each input runs
// the start-up (records, fonts, start-up picture, first screen), then the
// steps through the main loop and the viewers, and ends as a scripted run
// ends: through the shutdown or a failure. How to build and run it is
// written in this folder's CMakeLists.txt.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "container/issue_data.h"
#include "container/stamp_block.h"
#include "host/common/script.h"
#include "host/headless/headless_host.h"
#include "platform/mouse_driver.h"
#include "platform/runtime.h"
#include "shell/fresh_start.h"
#include "shell/main_loop.h"
#include "shell/stamp_check.h"
#include "shell/start_up.h"

namespace {

constexpr size_t kSteps = 8;
constexpr size_t kStepBytes = 2 * kSteps;
constexpr size_t kImageBytes = 64;  // the stand-in for the reader's image

// Every key the reader acts on somewhere, and a few it ignores.
const char* const kKeys[] = {
    "0",     "1",     "2",     "3",     "4",     "5",     "6",     "a",     "b",     "c",
    "d",     "e",     "f",     "g",     "h",     "i",     "j",     "k",     "l",     "m",
    "n",     "o",     "p",     "alt+a", "alt+b", "alt+c", "alt+d", "alt+e", "alt+f", "alt+g",
    "alt+h", "alt+i", "alt+j", "alt+k", "alt+l", "alt+m", "alt+n", "alt+o", "alt+p", "pgdn",
    "pgup",  "home",  "end",   "esc",   "space", "enter", "up",    "down",
};
constexpr size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];
constexpr size_t kClickRows = 8;  // step kinds past the keys: a click on one of 8 rows

// Step i: byte 2i picks a key, or a click whose row it gives; byte 2i + 1
// gives the click's column.
std::string script_of(const uint8_t* steps) {
  std::string script;
  for (size_t i = 0; i < kSteps; ++i) {
    const size_t kind = steps[2 * i] % (kKeyCount + kClickRows);
    if (kind < kKeyCount) {
      script += std::string("key ") + kKeys[kind] + "\n";
    } else {
      const int x = steps[2 * i + 1] * 5 / 2, y = static_cast<int>(kind - kKeyCount) * 68 + 8;
      script += "click " + std::to_string(x) + " " + std::to_string(y) + "\n";
    }
  }
  return script;
}

int program_file = -1;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    std::freopen("/dev/null", "w", stdout);  // the reader's messages
    program_file = memfd_create("program", 0);
    return true;
  }();
  (void)ready;
  if (size < kStepBytes) return 0;

  start_afresh();
  program_path = "/proc/self/fd/" + std::to_string(program_file);
  ftruncate(program_file, 0);
  const std::vector<uint8_t> image(kImageBytes, 0);
  pwrite(program_file, image.data(), image.size(), 0);
  pwrite(program_file, data + kStepBytes, size - kStepBytes, kImageBytes);
  reader_stamp.block.header_offset = kImageBytes;
  reader_stamp.stamp_crc =
      stamp_checksum(reinterpret_cast<const uint8_t*>(&reader_stamp.block), sizeof(StampBlock));

  std::vector<ScriptStep> steps;
  std::string error;
  if (!parse_script(script_of(data), &steps, &error)) __builtin_trap();
  HeadlessHost host(std::move(steps));
  set_host(&host);
  mouse_driver_install(true);
  set_exit_terminator(throw_program_exit);
  try {
    check_stamp();
    load_issue();
    main_loop();
  } catch (const ProgramExit&) {
  }
  delete_temp_files();
  set_host(nullptr);
  return 0;
}
