// Clicks played by input scripts through the pointer poll, as the wait
// loops run it: the poll's pace, and a click handed on exactly once when it
// opens a viewer that polls again from inside the dispatch.
#include "devices/mouse.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "screen_fixture.h"
#include "screens/activation.h"
#include "screens/buttons.h"
#include "support/png_image.h"
#include "support/program_file.h"

namespace {

class ClicksTest : public ScreensTest {
 protected:
  void play(const std::string& script) {
    restart(script);
    mouse_init(1);
  }

  // The main loop without its keys: poll until a key arrives, return it.
  static int idle_until_key() {
    while (!kbhit()) poll_pointer();
    return getch();
  }

  std::string shot(const char* name) const { return shots_.path() + "/" + name + ".png"; }

  static int width_of(const std::string& path) {
    PngImage image;
    return read_png(path, &image) ? image.width : 0;
  }

 private:
  TempFolder shots_;
};

TEST_F(ClicksTest, PollReadsTheMouseOnEvery17thCall) {
  play("");
  const uint64_t reads = mouse_driver.reads;
  for (int i = 0; i < 16; ++i) poll_pointer();
  EXPECT_EQ(mouse_driver.reads, reads);
  poll_pointer();
  EXPECT_EQ(mouse_driver.reads, reads + 1);
  for (int i = 0; i < 16; ++i) poll_pointer();
  EXPECT_EQ(mouse_driver.reads, reads + 1);
  poll_pointer();
  EXPECT_EQ(mouse_driver.reads, reads + 2);
}

TEST_F(ClicksTest, PhotoOpenedByAClickStaysUntilTheNextClickOrKey) {
  struct {
    const char* name;
    const char* leave;  // script lines that end the photo
  } cases[] = {
      {"click", "click 10 10\n"},
      {"right click", "click 300 190 right\n"},
      {"key", "key x\n"},
      {"extended key", "key pgdn\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string open = shot("open"), closed = shot("closed");
    // The release reaches the viewer's first polls within 100 ms of the
    // press; the photo must not take it for a click of its own. Each
    // snapshot in the viewer follows a move near the press, so it is taken
    // after the viewer has read the mouse there.
    play("click 150 150\nmove 152 152\nsnap " + open + "\nwait 2000\nmove 153 153\nsnap " + open +
         "2\n" + c.leave + "snap " + closed + "\nkey z\n");
    photo_page();
    EXPECT_EQ(idle_until_key(), 'z');  // the key that ended the photo went nowhere
    EXPECT_EQ(width_of(open), 320);
    EXPECT_EQ(width_of(open + "2"), 320);
    EXPECT_EQ(width_of(closed), 640);
    EXPECT_EQ(video.mode, kMode640x480);
    EXPECT_EQ(screens.viewer_done, 0);
    EXPECT_EQ(screens.button_count, 5);
    // Leaving restored the pointer's 640x480 ranges.
    EXPECT_EQ(mouse_driver.max_x, 639);
    EXPECT_EQ(mouse_driver.max_y, 479);
  }
}

TEST_F(ClicksTest, PhotoViewerSetsThePointerUpForItsScreen) {
  const std::string open = shot("ranges");
  // The far move is clamped to (319, 199), which the viewer's button covers:
  // a press and release there close the photo, and z reaches the main loop.
  play("click 150 150\nmove 600 400\nsnap " + open + "\ndown\nwait 50\nup\nkey z\n");
  photo_page();
  EXPECT_EQ(idle_until_key(), 'z');
  EXPECT_EQ(width_of(open), 320);
  EXPECT_EQ(mouse_driver.hot_x, 1);
  EXPECT_EQ(mouse_driver.hot_y, 1);
  EXPECT_EQ(mouse_driver.screen_mask[9], arrow_cursor[9]);
  EXPECT_EQ(mouse_driver.cursor_mask[12], arrow_cursor[16 + 12]);
}

TEST_F(ClicksTest, ClickOnANoneItemDoesNothing) {
  play("click 150 350\nkey z\n");
  photo_page();
  const uint64_t generation = video.generation;
  EXPECT_EQ(idle_until_key(), 'z');
  EXPECT_EQ(video.generation, generation);
}

}  // namespace
