#include "fonts/font_files.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "container/issue_data.h"
#include "platform/fonts.h"

char temp_font_names[kMaxFonts][kTempNameCapacity] = {};

namespace {

[[noreturn]] void fail(const char* message) {
  console_print("%s", message);
  exit_program(kExitFailure);
}

// Closes on every way out, failures included.
struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

}  // namespace

void extract_font(int16_t n) {
  if (n < 0 || n >= kMaxFonts || issue_header.font_size[n] == 0) return;
  File program(std::fopen(program_path.c_str(), "rb"));
  if (!program.get()) fail("Error opening file!\n");
  if (fseeko(program.get(), static_cast<off_t>(issue_header.font_offset[n]), SEEK_SET) != 0)
    fail("ERROR!  Can't seek in program file!\n");
  char* name = temp_font_names[n];
  if (!make_temp_name(name, kTempNameCapacity)) fail("ERROR!  Can't make temporary file.\n");
  File font(std::fopen(name, "wb"));
  if (!font.get()) fail("Error opening temporary file!\n");

  // The size is compared as a signed 32-bit count, as it is stored.
  const int32_t size = static_cast<int32_t>(issue_header.font_size[n]);
  for (int32_t copied = 0; copied < size; ++copied) {
    const int byte = getc_unlocked(program.get());
    if (byte == EOF) fail("Out of data in font!\n");
    if (putc_unlocked(byte, font.get()) == EOF) fail("Unable to write temp font!\n");
  }
  // What stood in the stream's buffer is written at the close.
  if (std::fclose(font.release()) != 0) fail("Unable to write temp font!\n");
  program.reset();

  const int registered = register_fonts(name);
  if (registered < 0) {
    console_print("Unable to register fonts!  Returned %d\n", registered);
    exit_program(kExitFailure);
  }
}

void remove_fonts() {
  unregister_fonts();
  for (int n = 0; n < issue_header.font_count && n < kMaxFonts; ++n) delete_file(temp_font_names[n]);
}

void font_files_reset() { std::memset(temp_font_names, 0, sizeof temp_font_names); }
