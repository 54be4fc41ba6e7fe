// Where each issue was left: the file's lines read and written, newest
// first, one line an issue, and the file under the user's state folder.
#include "host/sdl/remembered_places.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "window/isolated_environment.h"

namespace fs = std::filesystem;

namespace {

const IssueKey kDemo = {0x3524413d, 1785344}, kOther = {0x0000beef, 100};

Place place(const char* name) {
  Place p;
  EXPECT_TRUE(parse_place(name, &p)) << name;
  return p;
}

TEST(RememberedPlaces, NewestFirstOneLineAnIssue) {
  std::string text = with_remembered_place("", kDemo, place("4B"));
  EXPECT_EQ(text, "3524413d 1785344 4B\n");
  text = with_remembered_place(text, kOther, place("0A-c"));
  text = with_remembered_place(text, kDemo, place("5A-a7"));
  EXPECT_EQ(text, "3524413d 1785344 5A-a7\n0000beef 100 0A-c\n");
  Place found;
  ASSERT_TRUE(find_remembered_place(text, kOther, &found));
  EXPECT_EQ(format_place(found), "0A-c");
  // The same stamp in a file of another size is another issue.
  EXPECT_FALSE(find_remembered_place(text, {kDemo.stamp, 99}, &found));

  // Lines that cannot be understood are passed over and dropped.
  const std::string damaged = "junk\n3524413d 1785344 9Z\n3524413d\n0000beef 100 1C extra\n" + text;
  ASSERT_TRUE(find_remembered_place(damaged, kDemo, &found));
  EXPECT_EQ(format_place(found), "5A-a7");
  EXPECT_EQ(with_remembered_place(damaged, kOther, place("1C")), "0000beef 100 1C\n3524413d 1785344 5A-a7\n");

  // The newest are kept.
  text.clear();
  for (uint32_t n = 0; n < kKeptPlaces + 20; ++n) text = with_remembered_place(text, {n, n}, place("1A"));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kKeptPlaces);
  EXPECT_TRUE(find_remembered_place(text, {kKeptPlaces + 19, kKeptPlaces + 19}, &found));
  EXPECT_FALSE(find_remembered_place(text, {0, 0}, &found));
}

class RememberedPlacesFile : public IsolatedEnvironment {
 protected:
  RememberedPlacesFile() : IsolatedEnvironment({"XDG_STATE_HOME", "HOME"}) {}
};

TEST_F(RememberedPlacesFile, KeptUnderTheStateFolder) {
  std::string error;
  Place found;
  EXPECT_EQ(remembered_places_path(), "");
  EXPECT_FALSE(remember_place(kDemo, place("4B"), &error));
  EXPECT_FALSE(load_remembered_place(kDemo, &found));

  setenv("HOME", root_.c_str(), 1);
  setenv("XDG_STATE_HOME", "relative", 1);
  EXPECT_EQ(remembered_places_path(), (root_ / ".local/state/quire/places").string());
  setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1);
  EXPECT_EQ(remembered_places_path(), (root_ / "state/quire/places").string());
  ASSERT_TRUE(remember_place(kDemo, place("4B"), &error)) << error;
  ASSERT_TRUE(remember_place(kOther, place("2C"), &error)) << error;
  ASSERT_TRUE(remember_place(kDemo, place("5A-a7"), &error)) << error;
  ASSERT_TRUE(load_remembered_place(kDemo, &found));
  EXPECT_EQ(format_place(found), "5A-a7");
  struct stat st;
  ASSERT_EQ(stat((root_ / "state/quire").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "state/quire"), fs::directory_iterator()), 1);

  // Something other than a file in its place is left as it is.
  fs::remove(root_ / "state/quire/places");
  fs::create_directory(root_ / "state/quire/places");
  EXPECT_FALSE(remember_place(kDemo, place("4B"), &error));
  EXPECT_NE(error.find("will not replace"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(root_ / "state/quire/places"));
}

}  // namespace
