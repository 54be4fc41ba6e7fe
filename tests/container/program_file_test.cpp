// Every reader of the issue data goes through the one door to the program
// file, so a stored offset of 2^31 or more (a negative signed 32-bit seek)
// fails its seek in each of them alike: each prints its own message and
// ends the run with the failure status.
#include "container/program_file.h"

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

}  // namespace
