/*
 * Filler and GIF are written through stdio into one file, which is released before program_path
 * names it, so a loader opening that path finds the bytes written out.
 */
#include "pictures/gif_fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "container/issue_data.h"
#include "platform/runtime.h"

uint32_t write_program_file(const Bytes& gif, size_t lead) {
  char name[kTempNameCapacity];
  OwnedFile file;
  EXPECT_EQ(make_temp_file(name, sizeof name, &file), TempFileMade::kMade);
  const Bytes filler(lead, 0x5A);
  for (const Bytes* part : {&filler, &gif})
    if (!part->empty()) std::fwrite(part->data(), 1, part->size(), file.get());
  file.reset();
  program_path = name;
  return static_cast<uint32_t>(lead);
}
