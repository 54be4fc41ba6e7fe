// The key buffer and keyboard vector, the mouse driver, key names and the
// input script player.
#include <string>
#include <vector>

#include "host/common/key_table.h"
#include "host/common/script.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/video.h"
#include "support/machine.h"

namespace {

class InputTest : public MachineTest {};

void press(const char* name) {
  KeyEvent e;
  std::string error;
  ASSERT_TRUE(parse_key_name(name, &e, &error)) << error;
  keyboard_interrupt(e);
  keyboard_interrupt(key_release(e));
}

// What getch delivers for each script key name: the DOS codes.
TEST_F(InputTest, KeyNamesGiveDosCodes) {
  struct { const char* name; std::vector<int> codes; } cases[] = {
      {"a", {'a'}},           {"A", {'A'}},            {"shift+a", {'A'}},
      {"7", {'7'}},           {"=", {'='}},            {"&", {'&'}},
      {"esc", {27}},          {"enter", {13}},         {"space", {' '}},
      {"tab", {9}},           {"backspace", {8}},      {"shift+tab", {0, 0x0F}},
      {"home", {0, 0x47}},    {"end", {0, 0x4F}},      {"pgup", {0, 0x49}},
      {"pgdn", {0, 0x51}},    {"up", {0, 0x48}},       {"down", {0, 0x50}},
      {"left", {0, 0x4B}},    {"right", {0, 0x4D}},    {"ins", {0, 0x52}},
      {"del", {0, 0x53}},     {"f1", {0, 0x3B}},       {"f10", {0, 0x44}},
      {"alt+a", {0, 0x1E}},   {"alt+c", {0, 0x2E}},    {"alt+p", {0, 0x19}},
      {"alt+A", {0, 0x1E}},   {"ctrl+a", {1}},         {"ctrl+c", {3}},
      {"ctrl+alt+del", {0, 0x53}},
  };
  for (const auto& c : cases) {
    machine.keyboard = {};
    press(c.name);
    std::vector<int> got;
    while (keys_waiting()) got.push_back(getch());
    EXPECT_EQ(got, c.codes) << c.name;
  }
  KeyEvent e;
  std::string error;
  EXPECT_FALSE(parse_key_name("hyper+a", &e, &error));
  EXPECT_FALSE(parse_key_name("f13", &e, &error));
  EXPECT_FALSE(parse_key_name("\xe9", &e, &error));
}

TEST_F(InputTest, BufferHoldsFifteenKeys) {
  for (int i = 0; i < 20; ++i) press("x");
  int count = 0;
  while (keys_waiting()) getch(), ++count;
  EXPECT_EQ(count, 15);
}

// A guard in front of the default handler sees scan codes and shift state.
void swallow_q(const KeyEvent& e) {
  if ((e.scan_code & 0x7F) == 0x10) return;
  bios_keyboard_handler(e);
}

TEST_F(InputTest, KeyboardVectorSitsInFrontOfTheBuffer) {
  EXPECT_EQ(get_keyboard_vector(), &bios_keyboard_handler);
  set_keyboard_vector(swallow_q);
  press("q");
  press("w");
  EXPECT_EQ(getch(), 'w');
  EXPECT_EQ(keys_waiting(), 0u);
  set_keyboard_vector(bios_keyboard_handler);
  press("q");
  EXPECT_EQ(getch(), 'q');
}

MouseRegisters call(uint16_t ax, uint16_t cx = 0, uint16_t dx = 0) {
  MouseRegisters r;
  r.ax = ax, r.cx = cx, r.dx = dx;
  mouse_interrupt(r);
  return r;
}

TEST_F(InputTest, MouseDriverReportsEveryButtonChangeInOrder) {
  set_video_mode(kMode640x480);
  EXPECT_EQ(call(kMouseReset).ax, 0xFFFF);
  mouse_driver_motion(100, 50);
  mouse_driver_buttons(1);  // a quick tap between two reads
  mouse_driver_motion(102, 51);
  mouse_driver_buttons(0);
  mouse_driver_motion(300, 300);
  MouseRegisters r = call(kMouseRead);
  EXPECT_EQ(r.bx, 1);
  EXPECT_EQ(r.cx, 100);
  EXPECT_EQ(r.dx, 50);
  r = call(kMouseRead);
  EXPECT_EQ(r.bx, 0);
  EXPECT_EQ(r.cx, 102);
  r = call(kMouseRead);
  EXPECT_EQ(r.bx, 0);
  EXPECT_EQ(r.cx, 300);
  EXPECT_EQ(mouse_driver.events_seen, mouse_driver.events_posted);
}

TEST_F(InputTest, MouseDriverClampsToRanges) {
  set_video_mode(kMode320x200);
  call(kMouseReset);
  call(kMouseXRange, 0, 319);
  call(kMouseYRange, 199, 0);  // reversed
  mouse_driver_motion(400, -3);
  MouseRegisters r = call(kMouseRead);
  EXPECT_EQ(r.cx, 319);
  EXPECT_EQ(r.dx, 0);
  mouse_driver_motion(160, 250);
  EXPECT_EQ(call(kMouseRead).dx, 199);
}

TEST_F(InputTest, MouseDriverShapeAndVisibility) {
  call(kMouseReset);
  EXPECT_FALSE(mouse_driver.visible);
  call(kMouseShow);
  EXPECT_TRUE(mouse_driver.visible);
  call(kMouseHide);
  call(kMouseHide);
  call(kMouseShow);  // a flag, not a count: one show undoes any hides
  EXPECT_TRUE(mouse_driver.visible);
  uint16_t masks[32];
  for (int i = 0; i < 32; ++i) masks[i] = static_cast<uint16_t>(i);
  MouseRegisters r;
  r.ax = kMouseShape, r.bx = 1, r.cx = 2, r.es_dx = masks;
  mouse_interrupt(r);
  EXPECT_EQ(mouse_driver.hot_x, 1);
  EXPECT_EQ(mouse_driver.hot_y, 2);
  EXPECT_EQ(mouse_driver.screen_mask[3], 3);
  EXPECT_EQ(mouse_driver.cursor_mask[3], 19);
}

TEST_F(InputTest, WithoutADriverNothingAnswers) {
  mouse_driver_install(false);
  EXPECT_EQ(call(kMouseReset).ax, kMouseReset);
  mouse_driver_buttons(1);
  MouseRegisters r = call(kMouseRead);
  EXPECT_EQ(r.bx, 0);
}

TEST(ScriptParse, Commands) {
  std::vector<ScriptStep> steps;
  std::string error;
  ASSERT_TRUE(parse_script("# comment\n\nkey alt+b\ntype Hi\nclick 10 20 right\nwait 5\n"
                           "snap out.png\nmove 1 2\ndown\nup middle\ntext out.txt\nquit\n",
                           &steps, &error))
      << error;
  std::vector<ScriptStep::Kind> kinds;
  for (const auto& s : steps) kinds.push_back(s.kind);
  using K = ScriptStep;
  EXPECT_EQ(kinds, (std::vector<ScriptStep::Kind>{K::kKey, K::kKey, K::kKey, K::kMove, K::kDown,
                                                  K::kWait, K::kUp, K::kWait, K::kSnap, K::kMove,
                                                  K::kDown, K::kUp, K::kText, K::kQuit}));
  EXPECT_EQ(steps[1].key.ascii, 'H');
  EXPECT_EQ(steps[4].button, 2);
  EXPECT_EQ(steps[5].ms, 100);
  EXPECT_EQ(steps[11].button, 4);
  EXPECT_EQ(steps[8].path, "out.png");
  EXPECT_EQ(steps[12].path, "out.txt");
}

TEST(ScriptParse, ErrorsNameTheLine) {
  const char* bad[] = {"key", "key nokey", "click 1", "wait -1", "wait x", "snap",
                       "text", "text a b", "jump 3", "move 1 2 3", "down sideways", "type"};
  for (const char* line : bad) {
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_FALSE(parse_script(std::string("wait 1\n") + line + "\n", &steps, &error)) << line;
    EXPECT_EQ(error.rfind("script line 2: ", 0), 0u) << error;
  }
}

// The player delivers the next event only once the previous one was seen
// and the reader has settled: found the input empty twice since, with
// nothing drawn in between.
TEST_F(InputTest, ScriptWaitsUntilTheReaderHasReadAndSettled) {
  start("key a\nkey b\nkey c\n");
  set_video_mode(kMode640x480);
  EXPECT_FALSE(kbhit());  // first idle check: not known to be settled yet
  EXPECT_FALSE(kbhit());  // settled: 'a' is delivered
  EXPECT_EQ(keys_waiting(), 1u);
  EXPECT_EQ(getch(), 'a');
  EXPECT_FALSE(kbhit());
  EXPECT_EQ(keys_waiting(), 0u);
  EXPECT_FALSE(kbhit());
  EXPECT_EQ(keys_waiting(), 1u);
  // A key the reader has not read holds the script back.
  kbhit(), kbhit();
  EXPECT_EQ(keys_waiting(), 1u);
  // A loop that throws away waiting keys finds the input empty once, then
  // draws: the next key waits until the drawing is done.
  while (kbhit()) getch();
  EXPECT_EQ(keys_waiting(), 0u);
  set_color(1);
  set_pixel(0, 0);
  EXPECT_FALSE(kbhit());
  EXPECT_EQ(keys_waiting(), 0u);
  EXPECT_FALSE(kbhit());
  EXPECT_EQ(keys_waiting(), 1u);
  EXPECT_EQ(getch(), 'c');
  // At the end of the script the run ends as by quit.
  EXPECT_EQ(exit_status_of([] { for (;;) kbhit(); }), kExitDone);
}

TEST_F(InputTest, ScriptWaitsAdvanceTheVirtualClock) {
  start("wait 250\nkey x\nwait 1000\n");
  const int64_t start_ms = host().clock_ms();
  while (!kbhit()) {}
  EXPECT_EQ(host().clock_ms() - start_ms, 250);
  getch();
  EXPECT_EQ(exit_status_of([] { for (;;) kbhit(); }), kExitDone);
  EXPECT_EQ(host().clock_ms() - start_ms, 1250);
}

TEST_F(InputTest, ScriptPointerEventsWaitForAMouseRead) {
  start("click 30 40\nkey z\n");
  set_video_mode(kMode640x480);
  call(kMouseReset);
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(kbhit());
  MouseRegisters r = call(kMouseRead);
  EXPECT_EQ(r.cx, 30);  // the move
  kbhit(), kbhit();
  r = call(kMouseRead);
  EXPECT_EQ(r.bx, 1);  // down
  const int64_t before = host().clock_ms();
  kbhit(), kbhit();
  EXPECT_EQ(host().clock_ms() - before, 100);
  r = call(kMouseRead);
  EXPECT_EQ(r.bx, 0);  // up, after the 100 ms of the click
  while (!kbhit()) {}
  EXPECT_EQ(getch(), 'z');
}

// A reader blocked in a key read (the picture loader after a damaged block)
// never reads the mouse: pending pointer steps count as seen, the changes
// stay with the driver in order, and a script of pointer steps still ends.
TEST_F(InputTest, AKeyReadLetsPointerStepsPass) {
  start("click 30 40\nkey z\n");
  set_video_mode(kMode640x480);
  call(kMouseReset);
  EXPECT_EQ(getch(), 'z');
  const MouseRegisters down = call(kMouseRead);
  EXPECT_EQ(down.bx, 1);
  EXPECT_EQ(down.cx, 30);
  EXPECT_EQ(call(kMouseRead).bx, 0);

  start("move 5 5\ndown\n");
  set_video_mode(kMode640x480);
  call(kMouseReset);
  EXPECT_EQ(exit_status_of([] { getch(); }), kExitDone);
  EXPECT_FALSE(key_read_waiting());
}

}  // namespace
