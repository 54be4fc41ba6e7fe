// Font extraction from a real program file holding Debian's .FON files:
// the temporary copies, the font list they give, and that no copy outlives
// the run, however it ends.
#include "fonts/font_files.h"

#include <signal.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "container/issue_data.h"
#include "platform/fonts.h"
#include "support/machine.h"
#include "support/program_file.h"

namespace {

std::string wine_font(const char* file) { return std::string(QUIRE_WINE_FONTS_DIR) + "/" + file; }

// The fixture keeps the program file and the folder for temporary copies apart, so a test can
// demand that the folder be empty while the program file still exists. Tests fill issue_header
// through slots(), then call extract_font, which works from that global header.
class FontFilesTest : public MachineTest {
 protected:
  // Puts the files into the program file as slots 0, 1, ...; an empty name
  // is a slot with only an option string.
  void slots(const std::vector<std::string>& files) {
    // Empty names count too, so the files after one keep their slot number: {courier, "", small}
    // gives a count of 3 with small in slot 2.
    issue_header.font_count = static_cast<int16_t>(files.size());
    for (size_t n = 0; n < files.size(); ++n) {
      if (files[n].empty()) continue;
      issue_header.font_offset[n] = program_.add_file(files[n]);
      issue_header.font_size[n] = static_cast<uint32_t>(read_whole_file(files[n]).size());
    }
  }

  // As the reader loads its issue: the highest slot first.
  static void extract_all() {
    for (int n = issue_header.font_count - 1; n >= 0; --n) extract_font(static_cast<int16_t>(n));
  }

  // Selects a font by its option string and returns the face name of what was selected. An empty
  // result means set_font returned a negative number, which the tests read as no such font being
  // listed.
  static std::string face_of(const char* options) {
    if (set_font(options) < 0) return "";
    FontInfo info;
    get_font_info(&info);
    return info.face_name;
  }

  ScopedTmpdir tmpdir_;
  TestProgramFile program_;
};

TEST_F(FontFilesTest, CopiesEachSlotAndListsTheFontsInSlotOrder) {
  const std::string courier = wine_font("coure.fon"), small = wine_font("smalle.fon");
  slots({courier, "", small});
  extract_all();
  EXPECT_EQ(console_recent_output(), "");
  EXPECT_EQ(read_whole_file(temp_font_names[0]), read_whole_file(courier));
  EXPECT_STREQ(temp_font_names[1], "");
  EXPECT_EQ(read_whole_file(temp_font_names[2]), read_whole_file(small));
  // Three slots give two files, since the empty slot makes no copy.
  EXPECT_EQ(tmpdir_.files().size(), 2u);
  // Slot 2 was extracted before slot 0, yet n1 is slot 0's font and n2 is slot 2's: numbers follow
  // slot order, and the empty slot takes none.
  EXPECT_EQ(face_of("n1"), "Courier");
  EXPECT_EQ(face_of("n2"), "Small Fonts");

  remove_fonts();
  EXPECT_EQ(tmpdir_.entries(), std::vector<std::string>{});
  EXPECT_EQ(face_of("n1"), "");
}

TEST_F(FontFilesTest, NoFonts) {
  slots({});
  extract_all();
  remove_fonts();
  EXPECT_EQ(tmpdir_.entries(), std::vector<std::string>{});
  EXPECT_EQ(console_recent_output(), "");
}

TEST_F(FontFilesTest, FailuresEndTheRunAndLeaveNoFiles) {
  enum When { kAfterSlot1, kFirstFile };  // slot 1 holds Courier, or nothing is on disk yet
  struct Case {
    const char* name;
    When when;
    std::function<void()> setup;
    std::string message;
  };
  // Declared before the cases because their lambdas hold it by reference and use its path later.
  UnseekableFile pipe;
  const Case cases[] = {
      {"no program file", kAfterSlot1, [&] { program_path += ".missing"; }, "Error opening file!\n"},
      {"no seek", kAfterSlot1, [&] { program_path = pipe.path(); },
       "ERROR!  Can't seek in program file!\n"},
      {"no temporary name: 32 files at once", kAfterSlot1,
       [] {
         char name[kTempNameCapacity];
         for (OwnedFile file; make_temp_file(name, sizeof name, &file) == TempFileMade::kMade;) {
         }
       },
       "ERROR!  Can't make temporary file.\n"},
      {"no temporary name: the folder's name is too long", kFirstFile,
       [&] { setenv("TMPDIR", (tmpdir_.path() + "/" + std::string(5000, 'n')).c_str(), 1); },
       "ERROR!  Can't make temporary file.\n"},
      {"no temporary folder", kFirstFile,
       [&] { setenv("TMPDIR", (tmpdir_.path() + "/none").c_str(), 1); },
       "Error opening temporary file!\n"},
      {"the temporary folder is a file", kFirstFile,
       [&] { setenv("TMPDIR", program_.path().c_str(), 1); }, "Error opening temporary file!\n"},
      {"the font runs past the end of the program file", kAfterSlot1,
       [&] { issue_header.font_size[0] = program_.size() - issue_header.font_offset[0] + 1; },
       "Out of data in font!\n"},
      {"not a font file", kAfterSlot1, [&] { issue_header.font_offset[0] = 0; },
       "Unable to register fonts!  Returned " + std::to_string(kFontErrorFormat) + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_next_case();
    font_files = {};
    // Adds the fonts again and sets both offsets and sizes anew, which undoes a header change made
    // by the case before.
    slots({wine_font("coure.fon"), wine_font("smalle.fon")});
    // With slot 1 already copied, the failure in slot 0 has an earlier file to clean up. In the
    // kFirstFile cases slot 1 itself is the one that fails.
    if (c.when == kAfterSlot1) extract_font(1);
    c.setup();
    EXPECT_EQ(exit_status_of([&] { extract_font(c.when == kAfterSlot1 ? 0 : 1); }), kExitFailure);
    EXPECT_EQ(console_recent_output(), c.message);
    // Some setups point TMPDIR elsewhere, so it must be put back before the next case extracts
    // anything.
    setenv("TMPDIR", tmpdir_.path().c_str(), 1);
    EXPECT_EQ(tmpdir_.entries(), std::vector<std::string>{});
  }
}

TEST_F(FontFilesTest, NegativeSizeCopiesNothing) {
  // Sizes are counted as signed 32-bit: one with the top bit set copies no
  // byte, and the empty file is no font.
  slots({wine_font("coure.fon")});
  // Read as signed, this is -2147483648.
  issue_header.font_size[0] = 0x80000000u;
  EXPECT_EQ(exit_status_of([] { extract_font(0); }), kExitFailure);
  // The message comes from registering the font, not from the copy, which would have said "Out of
  // data in font!".
  EXPECT_EQ(console_recent_output(),
            "Unable to register fonts!  Returned " + std::to_string(kFontErrorFormat) + "\n");
}

TEST_F(FontFilesTest, TerminationSignalLeavesNoFiles) {
  slots({wine_font("coure.fon"), wine_font("smalle.fon")});
  // The death test runs the block in a child process, so the signal spares the test itself. The
  // child must die of SIGTERM; a plain exit after cleaning up would not match KilledBySignal.
  EXPECT_EXIT(
      {
        install_termination_cleanup();
        extract_all();
        raise(SIGTERM);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  // The child made its copies in the folder this process also sees, so the check here covers what
  // the child left behind.
  EXPECT_EQ(tmpdir_.entries(), std::vector<std::string>{});
}

}  // namespace
