// The demo issue read by the native reader and by the web reader under node
// with the same scripts: every kind of screen it has (pages of every
// section, photos, the text reader's pages, clicks on tabs and strips, the
// farewell), snapshot for snapshot the same bytes. WebTwin compares the runs.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/e2e.h"

namespace {

struct Walk {
  const char* name;
  const char* script;
};

// Snapshots after each step; a walk ends by Esc from the pages (the farewell
// picture, then the end) or by the script's end (the host's quit).
const Walk kWalks[] = {
    {"sections", "snap cover.png\nkey 1\nsnap reading.png\nkey 2\nsnap writing.png\nkey 3\n"
                 "snap format.png\nkey 4\nsnap gallery.png\nkey 5\nsnap essay.png\nkey 6\n"
                 "snap about.png\nkey 0\nsnap back.png\nkey esc\n"},
    {"pages", "key b\nsnap 0b.png\nkey C\nsnap 0c.png\nkey 3\nkey n\nsnap 3n.png\nkey q\n"
              "snap 3q-none.png\nclick 630 20\nsnap 3a-tab.png\nclick 200 470\nsnap tab2.png\n"},
    {"photos", "key 4\nkey alt+a\nsnap photo-a.png\nkey space\nsnap back.png\nkey alt+d\n"
               "snap photo-d.png\nclick 10 10\nsnap clicked-back.png\nkey b\nkey alt+a\n"
               "snap photo-b.png\nkey esc\nkey esc\n"},
    {"text reader", "key 5\nkey alt+a\nsnap r0.png\nkey pgdn\nsnap r1.png\nkey n\nsnap r2.png\n"
                    "key end\nsnap r-end.png\nkey pgup\nsnap r-before-end.png\nkey home\n"
                    "snap r-home.png\nkey esc\nsnap page.png\nkey 0\nkey c\nkey alt+a\n"
                    "snap cover-text.png\nkey e\nsnap cover-text-end.png\nkey esc\n"},
};

TEST(DemoTwin, EveryKindOfScreenIsTheSameInTheWebReader) {
  ASSERT_NE(std::getenv("QUIRE_TEST_WEB_TWIN"), nullptr)
      << "run with QUIRE_TEST_WEB_TWIN naming the web reader's folder (ctest does)";
  for (const Walk& walk : kWalks) {
    SCOPED_TRACE(walk.name);
    E2eFolder folder;
    const ProcessResult r = folder.run_reader(QUIRE_DEMO, walk.script);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_EQ(r.err, "");
  }
}

}  // namespace
