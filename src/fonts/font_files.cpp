#include "fonts/font_files.h"

#include <algorithm>
#include <cstdio>

#include "container/issue_data.h"
#include "container/program_file.h"
#include "platform/fonts.h"

FontFiles font_files;

void extract_font(int16_t n) {
  if (n < 0 || n >= kMaxFonts || issue_header.font_size[n] == 0) return;
  ProgramFile program(ProgramFile::Buffering::kNone);
  if (!program.is_open()) fail_run("Error opening file!\n");
  if (!program.seek(issue_header.font_offset[n])) fail_run("ERROR!  Can't seek in program file!\n");
  char* name = temp_font_names[n];
  OwnedFile font;
  make_temp_file_or_fail(name, kTempNameCapacity, &font);

  // The size is compared as a signed 32-bit count, as it is stored. What
  // was read is written before a short read counts as the end of the data.
  uint8_t block[16384];
  for (int32_t left = static_cast<int32_t>(issue_header.font_size[n]); left > 0;) {
    const size_t wanted = std::min<size_t>(static_cast<size_t>(left), sizeof block);
    const size_t got = program.read(block, 1, wanted);
    if (got > 0 && std::fwrite(block, 1, got, font.get()) != got)
      fail_run("Unable to write temp font!\n");
    if (got < wanted) fail_run("Out of data in font!\n");
    left -= static_cast<int32_t>(got);
  }
  // What stood in the stream's buffer is written at the close.
  if (std::fclose(font.release()) != 0) fail_run("Unable to write temp font!\n");
  program.close();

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
