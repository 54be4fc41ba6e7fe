#include "pictures/gif_fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "container/issue_data.h"
#include "platform/runtime.h"

uint32_t write_program_file(const Bytes& gif, size_t lead) {
  char name[kTempNameCapacity];
  EXPECT_TRUE(make_temp_name(name, sizeof name));
  FILE* file = std::fopen(name, "wb");
  EXPECT_NE(file, nullptr);
  const Bytes filler(lead, 0x5A);
  std::fwrite(filler.data(), 1, filler.size(), file);
  std::fwrite(gif.data(), 1, gif.size(), file);
  std::fclose(file);
  program_path = name;
  return static_cast<uint32_t>(lead);
}
