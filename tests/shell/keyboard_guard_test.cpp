// The keyboard guard in front of the saved keyboard vector.
#include <vector>

#include "host/common/key_table.h"
#include "platform/keyboard.h"
#include "shell/keyboard_guard.h"
#include "support/machine.h"

namespace {

// Checks which presses the keyboard guard holds back, by sending it a press and its release and
// looking at what comes out behind it. The first test puts record() in saved_keyboard_vector, so
// forwarded events collect in passed. The second installs the guard in the keyboard vector and
// reads through getch(), then restores the vector and sees Ctrl-C arrive again as code 3.
std::vector<KeyEvent> passed;
void record(const KeyEvent& event) { passed.push_back(event); }

class KeyboardGuardTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    // passed outlives a test, so events left by an earlier one must go.
    passed.clear();
  }

  KeyEvent key(const char* name) {
    KeyEvent e;
    std::string error;
    EXPECT_TRUE(parse_key_name(name, &e, &error)) << error;
    return e;
  }
};

TEST_F(KeyboardGuardTest, SwallowsCtrlAltDelAndCtrlCOnly) {
  struct Case {
    const char* key;
    bool swallowed;
  } cases[] = {
      {"ctrl+alt+del", true}, {"ctrl+c", true},   {"ctrl+alt+c", true}, {"ctrl+C", true},
      {"alt+c", false},       {"del", false},     {"ctrl+del", false},  {"alt+del", false},
      {"c", false},           {"C", false},       {"ctrl+d", false},    {"ctrl+alt+ins", false},
  };
  saved_keyboard_vector = record;
  for (const Case& c : cases) {
    passed.clear();
    const KeyEvent press = key(c.key);
    keyboard_guard(press);
    keyboard_guard(key_release(press));
    // Releases always pass, so the previous handler's view of the keys
    // held stays right.
    ASSERT_EQ(passed.size(), c.swallowed ? 1u : 2u) << c.key;
    EXPECT_TRUE(passed.back().scan_code & kScanRelease) << c.key;
    // With two events, passed[0] is the press and passed[1] its release; after a swallowed press
    // only the release is there.
    if (!c.swallowed) {
      EXPECT_EQ(passed[0].scan_code, press.scan_code) << c.key;
      EXPECT_EQ(passed[0].ascii, press.ascii) << c.key;
      EXPECT_EQ(passed[0].key_scan, press.key_scan) << c.key;
    }
  }
}

TEST_F(KeyboardGuardTest, InstalledInTheVectorTheReaderSeesNoSwallowedKey) {
  // Saved before the guard goes in; the other way round the guard would be saved as its own
  // previous handler.
  saved_keyboard_vector = get_keyboard_vector();
  set_keyboard_vector(keyboard_guard);
  for (const char* name : {"ctrl+c", "ctrl+alt+del", "alt+c"}) {
    const KeyEvent press = key(name);
    keyboard_interrupt(press);
    keyboard_interrupt(key_release(press));
  }
  ASSERT_EQ(keys_waiting(), 1u);  // Alt-C only: 0, then its scan code
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(getch(), 0x2E);

  restore_keyboard_vector();
  keyboard_interrupt(key("ctrl+c"));
  EXPECT_EQ(getch(), 3);  // the previous handler is back
}

}  // namespace
