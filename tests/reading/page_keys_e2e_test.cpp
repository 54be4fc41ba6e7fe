// The page keys every host maps (host/common): in a script, as in a window,
// Down and Space turn the text reader to its next page as Page Down does,
// Up and Shift+Space to the one before as Page Up does; in a photo any of
// them only leaves it, and on the pages they do nothing.
#include <gtest/gtest.h>

#include "support/e2e.h"

namespace {

TEST(PageKeys, DownSpaceUpAndShiftSpaceTurnTheTextReadersPages) {
  E2eFolder by_page_keys, by_keys;
  const char* turns =
      "key 5\nkey alt+a\nkey %s\nsnap next.png\nkey %s\nsnap next-2.png\nkey %s\n"
      "snap back.png\nkey %s\nsnap back-2.png\nkey esc\nkey %s\nsnap page.png\nkey 4\n"
      "key alt+a\nkey %s\nsnap gallery.png\nkey esc\n";
  char with_page_keys[512], with_keys[512];
  std::snprintf(with_page_keys, sizeof with_page_keys, turns, "pgdn", "pgdn", "pgup", "pgup",
                "pgdn", "pgup");
  std::snprintf(with_keys, sizeof with_keys, turns, "down", "space", "up", "shift+space", "space",
                "down");
  ASSERT_EQ(by_page_keys.run_reader(QUIRE_DEMO, with_page_keys).status, 1);
  ASSERT_EQ(by_keys.run_reader(QUIRE_DEMO, with_keys).status, 1);
  for (const char* shot : {"next", "next-2", "back", "back-2", "page", "gallery"}) {
    const std::string name = std::string(shot) + ".png";
    EXPECT_TRUE(file_bytes(by_keys.path(name)) == file_bytes(by_page_keys.path(name))) << name;
  }
  // The turns really turned: on, on again, back to where the first went.
  EXPECT_TRUE(file_bytes(by_keys.path("next.png")) != file_bytes(by_keys.path("next-2.png")));
  EXPECT_TRUE(file_bytes(by_keys.path("next.png")) == file_bytes(by_keys.path("back.png")));
}

}  // namespace
