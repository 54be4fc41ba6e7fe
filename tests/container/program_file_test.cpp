// Every reader of the issue data goes through the one door to the program
// file, so a stored offset of 2^31 or more (a negative signed 32-bit seek)
// fails its seek in each of them alike: each prints its own message and
// ends the run with the failure status.
#include "container/program_file.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "container/issue_data.h"
#include "fonts/font_files.h"
#include "pictures/gif_loader.h"
#include "support/machine.h"
#include "support/program_file.h"
#include "text/paginator.h"
#include "text/text_box.h"
#include "text/text_reader.h"

namespace {

class ProgramFileTest : public MachineTest {};

constexpr uint32_t kBeyondSignedSeek = 0x80000000u;

TEST_F(ProgramFileTest, AnOffsetOf2To31FailsEverySeek) {
  const struct {
    const char* reader;
    std::function<void()> read;
    const char* message;
  } cases[] = {
      {"GIF loader", [] { load_gif_picture(kBeyondSignedSeek, 100); },
       "Unpack Error!  Can't seek in program file!\n"},
      {"text box", [] { draw_text_box(kBeyondSignedSeek, 100, 10, 10, 10, 200, 100, 0); },
       "Displaytext error!  Can't seek in program file!\n"},
      {"paginator", [] { paginate_text(kBeyondSignedSeek, 100); },
       "ERROR!  Can't seek in program file!\n"},
      {"reader's first page", [] { open_text_reader(kBeyondSignedSeek, 100); },
       "Displaytext error!  Can't seek in program file!\n"},
      {"reader's later page",
       [] {
         // A spill record of 2^31, as a damaged index would hold it.
         const std::string index = bytes("{00 00 00 00}{00 00 00 80}");
         FILE* spill = std::fopen(text_state.spill_name, "wb");
         std::fwrite(index.data(), 1, index.size(), spill);
         std::fclose(spill);
         text_state.text_end = 100;
         show_text_page(1);
       },
       "Displaytext error!  Can't seek in program file!\n"},
      {"font extraction",
       [] {
         issue_header.font_count = 1;
         issue_header.font_offset[0] = kBeyondSignedSeek;
         issue_header.font_size[0] = 100;
         extract_font(0);
       },
       "ERROR!  Can't seek in program file!\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reader);
    start("");
    ScopedTmpdir tmpdir;
    TestProgramFile program;
    program.add(std::string(200, 'x'));
    std::snprintf(text_state.spill_name, sizeof text_state.spill_name, "%s/index",
                  tmpdir.path().c_str());
    const size_t mark = console_recent_output().size();
    EXPECT_EQ(exit_status_of(c.read), kExitFailure);
    EXPECT_EQ(console_recent_output().substr(mark), c.message);
  }
}

// Reads of every size, mixed with byte reads, give the object's bytes in
// order across block boundaries; two readers open at once keep positions of
// their own; the last partial block counts as no block and ends the file.
TEST_F(ProgramFileTest, ReadsGiveTheBytesInOrderWhateverTheirSizes) {
  std::string object(20000, '\0');
  for (size_t i = 0; i < object.size(); ++i) object[i] = static_cast<char>(i * 7 + i / 251);
  TestProgramFile program;
  const uint32_t offset = program.add(object);
  for (const auto buffering : {ProgramFile::Buffering::kStdio, ProgramFile::Buffering::kNone}) {
    for (size_t chunk : {1, 3, 4095, 4096, 4097, 10000}) {
      SCOPED_TRACE(::testing::Message() << "chunk " << chunk);
      ProgramFile big(buffering), small(buffering);
      ASSERT_TRUE(big.seek(offset));
      ASSERT_TRUE(small.seek(offset));
      std::string by_big, by_small;
      std::string block(chunk, '\0');
      for (;;) {
        const size_t left = object.size() - by_big.size();
        if (left == 0) break;
        const size_t n = std::min(chunk, left);
        ASSERT_EQ(big.read(block.data(), n, 1), 1u);
        by_big.append(block, 0, n);
        for (int i = 0; i < 2 && by_small.size() < object.size() - 5; ++i)
          by_small += static_cast<char>(small.read_byte());
        ASSERT_EQ(by_big, object.substr(0, by_big.size()));
      }
      EXPECT_EQ(big.read_byte(), EOF);
      while (by_small.size() < object.size() - 5) by_small += static_cast<char>(small.read_byte());
      EXPECT_EQ(by_small, object.substr(0, by_small.size()));
      char last[8];
      EXPECT_EQ(small.read(last, 4, 2), 1u);  // 5 bytes left: one block of 4
      EXPECT_EQ(small.read_byte(), EOF);
    }
  }
}

}  // namespace
