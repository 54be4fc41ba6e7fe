// The main loop's keys: what each code asks for, and the counts that decide
// whether it is carried out.
#include <string>
#include <vector>

#include "container/issue_data.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "screens/page_screen.h"
#include "screens/screen_state.h"
#include "shell/keyboard_guard.h"
#include "shell/main_loop.h"
#include "shell/start_up.h"
#include "support/issue_fixture.h"
#include "support/machine.h"

namespace {

using Action = KeyCommand::Action;

TEST(KeyDecoding, TheKeyTable) {
  struct Case {
    int code;
    Action action;
    int index;
  } cases[] = {
      {27, KeyCommand::kQuit, 0},     {'0', KeyCommand::kSection, 0},
      {'6', KeyCommand::kSection, 6}, {'7', KeyCommand::kIgnore, 0},
      {'9', KeyCommand::kIgnore, 0},  {'A', KeyCommand::kPage, 0},
      {'a', KeyCommand::kPage, 0},    {'P', KeyCommand::kPage, 15},
      {'p', KeyCommand::kPage, 15},   {'Q', KeyCommand::kIgnore, 0},
      {'q', KeyCommand::kIgnore, 0},  {'@', KeyCommand::kIgnore, 0},
      {'`', KeyCommand::kIgnore, 0},  {'/', KeyCommand::kIgnore, 0},
      {13, KeyCommand::kIgnore, 0},   {3, KeyCommand::kIgnore, 0},
  };
  for (const Case& c : cases) {
    const KeyCommand k = decode_key(c.code);
    EXPECT_EQ(k.action, c.action) << c.code;
    if (c.action != KeyCommand::kIgnore) {
      EXPECT_EQ(k.index, c.index) << c.code;
    }
  }
  // Nothing above 'p' (112) means anything, nor do the letters Q to Z.
  for (int code = 113; code < 256; ++code)
    EXPECT_EQ(decode_key(code).action, KeyCommand::kIgnore) << code;
  for (int code = 'Q'; code <= 'Z'; ++code) {
    EXPECT_EQ(decode_key(code).action, KeyCommand::kIgnore) << code;
    EXPECT_EQ(decode_key(code + 32).action, KeyCommand::kIgnore) << code + 32;
  }
}

TEST(KeyDecoding, TheAltTable) {
  // Alt-A .. Alt-P by their US scan codes give item buttons 0 .. 15.
  const int scan_codes[16] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23,
                              0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19};
  int mapped = 0;
  for (int scan = 0; scan < 256; ++scan) {
    const KeyCommand k = decode_extended_key(scan);
    if (k.action == KeyCommand::kIgnore) continue;
    ++mapped;
    EXPECT_EQ(k.action, KeyCommand::kItemButton) << scan;
    ASSERT_GE(k.index, 0);
    ASSERT_LT(k.index, 16);
    EXPECT_EQ(scan_codes[k.index], scan);
  }
  // Every other extended key is ignored whole, even where its scan code is a
  // letter's or a digit's or Esc's code (Home 47h is 'G', Alt-] 1Bh is Esc).
  EXPECT_EQ(mapped, 16);
}

class KeyCommandTest : public MachineTest {
 protected:
  // Three sections; section 1 has two pages and section 2 four.
  IssueOutline outline() {
    IssueOutline s;
    s.sections.push_back(test_section("0", 1));
    s.sections.push_back(test_section("1", 2));
    s.sections.push_back(test_section("2", 4));
    return s;
  }
};

TEST_F(KeyCommandTest, SectionsBelowTheCountAreLoaded) {
  AttachedIssue issue(outline());
  ASSERT_EQ(load_issue(), 1);
  run_key_command({KeyCommand::kSection, 3});  // section_count is 3
  EXPECT_EQ(current_section, 0);
  run_key_command({KeyCommand::kSection, 2});
  EXPECT_EQ(current_section, 2);
  run_key_command({KeyCommand::kSection, 1});
  EXPECT_EQ(current_section, 1);
}

TEST_F(KeyCommandTest, PagesBelowTheCurrentSectionsCountAreSelected) {
  AttachedIssue issue(outline());
  ASSERT_EQ(load_issue(), 1);
  // The page screen draws page A's tab into the right bar.
  ASSERT_GT(pixels_not(7, 626, 20, 638, 38), 0);
  run_key_command({KeyCommand::kSection, 2});
  run_key_command({KeyCommand::kPage, 3});
  EXPECT_EQ(screens.current_page[2], 3);
  run_key_command({KeyCommand::kSection, 1});
  run_key_command({KeyCommand::kPage, 2});  // section 1 has two pages
  EXPECT_EQ(screens.current_page[1], 0);
  run_key_command({KeyCommand::kPage, 1});
  EXPECT_EQ(screens.current_page[1], 1);
}

TEST_F(KeyCommandTest, EscEndsTheRunWithTheScreenAndVectorRestored) {
  AttachedIssue issue(outline());
  saved_keyboard_vector = get_keyboard_vector();
  set_keyboard_vector(keyboard_guard);
  ASSERT_EQ(load_issue(), 1);
  EXPECT_EQ(exit_status_of([] { run_key_command({KeyCommand::kQuit, 0}); }), kExitDone);
  EXPECT_EQ(video.mode, kModeStartup);
  EXPECT_EQ(get_keyboard_vector(), saved_keyboard_vector);
}

TEST_F(KeyCommandTest, TheLoopReadsTheScanCodeAfterAZero) {
  // Alt-N arrives as 0, 31h: not the digit 1.
  start("key alt+n\nkey esc\n");
  {
    AttachedIssue issue(outline());
    ASSERT_EQ(load_issue(), 1);
    EXPECT_EQ(exit_status_of([] { main_loop(); }), kExitDone);
    EXPECT_EQ(current_section, 0);
  }
  // Alt-] arrives as 0, 1Bh: not Esc, so the 2 after it still loads section 2.
  start("key alt+]\nkey 2\nkey esc\n");
  AttachedIssue issue(outline());
  ASSERT_EQ(load_issue(), 1);
  EXPECT_EQ(exit_status_of([] { main_loop(); }), kExitDone);
  EXPECT_EQ(current_section, 2);
}

}  // namespace
