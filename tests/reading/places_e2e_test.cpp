// Places headless: QUIRE_AT takes the reader to the place it names by the
// keys a person would type, after the start-up picture and before the
// script, and stops where the keys can go no further.
#include <gtest/gtest.h>

#include "support/e2e.h"

namespace {

struct Walk {
  const char* at;
  const char* keys;  // what takes a person there from the cover
};

TEST(Places, QuireAtShowsThePlaceAsTheKeysWould) {
  const Walk walks[] = {
      {"4B", "key 4\nkey b\n"},
      {"4", "key 4\n"},
      {"4A-a", "key 4\nkey alt+a\n"},                     // a photo
      {"5A-a2", "key 5\nkey alt+a\nkey pgdn\n"},          // the essay's second page
      {"5A-a99", "key 5\nkey alt+a\nkey end\n"},          // beyond the last: the last
      {"0C-a3", "key c\nkey alt+a\nkey pgdn\nkey pgdn\n"},
      {"3Q", "key 3\n"},                                  // no key reaches page Q
      {"0B-p", "key b\n"},                                // nothing at Alt-P
  };
  for (const Walk& w : walks) {
    SCOPED_TRACE(w.at);
    E2eFolder there, by_keys;
    const ProcessResult r =
        there.run_reader(QUIRE_DEMO, "snap at.png\ntext at.txt\nquit\n", {}, {{"QUIRE_AT", w.at}});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(by_keys.run_reader(QUIRE_DEMO, std::string(w.keys) + "snap at.png\ntext at.txt\nquit\n").status, 1);
    EXPECT_TRUE(file_bytes(there.path("at.png")) == file_bytes(by_keys.path("at.png")));
    EXPECT_TRUE(file_bytes(there.path("at.txt")) == file_bytes(by_keys.path("at.txt")));
  }
}

// From a place the script goes on; a place that names none is said so and
// the reader starts at the cover.
TEST(Places, TheScriptPlaysFromThePlace) {
  E2eFolder there, by_keys;
  ASSERT_EQ(there.run_reader(QUIRE_DEMO, "key n\nsnap on.png\nkey esc\nsnap back.png\nquit\n", {},
                             {{"QUIRE_AT", "5A-a2"}}).status, 1);
  ASSERT_EQ(by_keys.run_reader(QUIRE_DEMO, "key 5\nkey alt+a\nkey pgdn\nkey n\nsnap on.png\nkey esc\n"
                               "snap back.png\nquit\n").status, 1);
  for (const char* shot : {"on.png", "back.png"})
    EXPECT_TRUE(file_bytes(there.path(shot)) == file_bytes(by_keys.path(shot))) << shot;

  E2eFolder cover, bad;
  ASSERT_EQ(cover.run_reader(QUIRE_DEMO, "snap c.png\nquit\n").status, 1);
  const ProcessResult r = bad.run_reader(QUIRE_DEMO, "snap c.png\nquit\n", {}, {{"QUIRE_AT", "9Z"}});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quire: QUIRE_AT: '9Z' names no place (4, 4B, 4B-c, 5A-a7)\n");
  EXPECT_TRUE(file_bytes(bad.path("c.png")) == file_bytes(cover.path("c.png")));
}

}  // namespace
