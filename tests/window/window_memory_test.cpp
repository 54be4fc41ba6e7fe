// The remembered window: its file, and the first size and place it gives.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "host/sdl/window_memory.h"
#include "window/isolated_environment.h"

namespace {

namespace fs = std::filesystem;

// Turns a placement into one string that the tables can compare. Numbers whose flag is off are
// left out, so a stray width without has_size goes unnoticed here.
std::string describe(const WindowPlacement& p) {
  std::string s;
  if (p.has_size) s += std::to_string(p.width) + "x" + std::to_string(p.height);
  if (p.has_position) s += " at " + std::to_string(p.x) + "," + std::to_string(p.y);
  if (p.full_screen) s += " full";
  return s;
}

// Bad input never fails outright; the part it touches is dropped. Size and place each need both of
// their numbers, so one bad number loses the pair: "80x", 0 and 99999999999, which is beyond a
// 32-bit int, all leave no size.
TEST(WindowMemory, FileIsReadLeniently) {
  struct Case { const char* text; const char* want; } cases[] = {
      {"[window]\nx = 10\ny = -20\nwidth = 900\nheight = 700\nfull_screen = 1\n",
       "900x700 at 10,-20 full"},
      {"# kept by quire\n[window]\r\nwidth=800\r\nheight=600\r\n", "800x600"},
      {"[window]\nwidth = 800\n", ""},                     // half a size is none
      {"[window]\nx = 5\nwidth = 800\nheight = 600\n", "800x600"},  // half a place too
      {"[window]\nwidth = 0\nheight = 600\n", ""},
      {"[window]\nwidth = 80x\nheight = 600\nfull_screen = yes\n", ""},
      {"[other]\nwidth = 800\nheight = 600\n", ""},         // another section's keys
      {"width = 800\nheight = 600\n", ""},
      {"[window]\nwidth = 99999999999\nheight = 600\n", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(parse_window_memory(c.text)), c.want) << c.text;

  WindowPlacement p;
  p.has_size = p.has_position = p.full_screen = true;
  p.width = 1024, p.height = 768, p.x = -3, p.y = 40;
  // Writing and reading back must give the same placement, including a negative x, which a window
  // partly off the left edge has.
  EXPECT_EQ(describe(parse_window_memory(format_window_memory(p))), "1024x768 at -3,40 full");
}

TEST(WindowMemory, FirstPlacement) {
  const ScreenRect desktop{0, 0, 1920, 1040};
  const std::vector<ScreenRect> displays = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  WindowPlacement remembered = parse_window_memory(
      "[window]\nx = 100\ny = 50\nwidth = 900\nheight = 700\nfull_screen = 1\n");
  struct Case {
    const char* what;
    int scale;
    const char* full;
    std::string memory;  // "" for the remembered placement above
    const char* want;
  } cases[] = {
      {"as left", 0, nullptr, "", "900x700 at 100,50 full"},
      {"QUIRE_SCALE wins over the size", 1, nullptr, "", "640x480 at 100,50 full"},
      {"QUIRE_FULLSCREEN=0 wins", 0, "0", "", "900x700 at 100,50"},
      {"QUIRE_FULLSCREEN empty: remembered", 0, "", "", "900x700 at 100,50 full"},
      {"nothing remembered", 0, nullptr, "[window]\n", "1280x960"},
      {"nothing remembered, full screen asked", 0, "1", "[window]\n", "1280x960 full"},
      {"larger than the desktop", 0, nullptr, "[window]\nwidth = 4000\nheight = 3000\n",
       "1920x1040"},
      {"smaller than the least", 0, nullptr, "[window]\nwidth = 100\nheight = 100\n", "320x240"},
      {"on the second display", 0, nullptr,
       "[window]\nx = 2000\ny = 100\nwidth = 800\nheight = 600\n", "800x600 at 2000,100"},
      {"off every display: centred", 0, nullptr,
       "[window]\nx = 5000\ny = 100\nwidth = 800\nheight = 600\n", "800x600"},
      {"only a sliver on a display: centred", 0, nullptr,
       "[window]\nx = -780\ny = 100\nwidth = 800\nheight = 600\n", "800x600"},
      {"the title bar above the display: centred", 0, nullptr,
       "[window]\nx = 100\ny = -10\nwidth = 800\nheight = 600\n", "800x600"},
      {"the title bar below the display: centred", 0, nullptr,
       "[window]\nx = 100\ny = 1040\nwidth = 800\nheight = 600\n", "800x600"},
      {"against the top of the display", 0, nullptr,
       "[window]\nx = 100\ny = 0\nwidth = 800\nheight = 600\n", "800x600 at 100,0"},
  };
  for (const auto& c : cases) {
    const WindowPlacement memory = c.memory.empty() ? remembered : parse_window_memory(c.memory);
    EXPECT_EQ(describe(first_window_placement(c.scale, c.full, memory, desktop, displays,
                                              WindowCorner::kFrame)),
              c.want)
        << c.what;
  }

  // Where the place is the inside's corner, the title bar lies above it: a
  // window dragged up against the top keeps its place, one whose title bar
  // went off the top (as windows that crept up a frame's height with every
  // run did) is centred.
  struct InsideCase {
    int y;
    const char* want;
  } inside_cases[] = {{23, "800x600 at 100,23"}, {31, "800x600 at 100,31"}, {8, "800x600"},
                      {0, "800x600"}, {-23, "800x600"}};
  for (const auto& c : inside_cases) {
    WindowPlacement memory = remembered;
    memory.y = c.y, memory.width = 800, memory.height = 600, memory.full_screen = false;
    EXPECT_EQ(describe(first_window_placement(0, nullptr, memory, desktop, displays,
                                              WindowCorner::kInside)),
              c.want)
        << "inside corner at y " << c.y;
  }
}

TEST(WindowMemory, FullScreenSettingWarnsOfWhatItCannotTake) {
  const struct {
    const char* setting;
    const char* want;
    bool warned;
  } cases[] = {{nullptr, "", false}, {"", "", false}, {"1", "1", false}, {"0", "0", false},
               {"2", "", true},      {"yes", "", true}, {"1 ", "", true}};
  for (const auto& c : cases) {
    std::string warning;
    EXPECT_EQ(full_screen_setting(c.setting, &warning), c.want) << (c.setting ? c.setting : "null");
    EXPECT_EQ(!warning.empty(), c.warned) << warning;
  }
  std::string warning;
  full_screen_setting("2", &warning);
  EXPECT_EQ(warning, "QUIRE_FULLSCREEN must be 1 or 0, not '2'; the window opens as it was left");
}

class WindowMemoryFile : public IsolatedEnvironment {
 protected:
  WindowMemoryFile() : IsolatedEnvironment({"XDG_CONFIG_HOME", "HOME"}) {}
};

// The steps share one folder and one placement, and each relies on the variables and files left by
// those before it.
TEST_F(WindowMemoryFile, SavedWholeAndReadBack) {
  WindowPlacement p;
  p.has_size = true, p.width = 700, p.height = 500;
  std::string error;
  // Nowhere to keep it.
  EXPECT_EQ(window_memory_path(), "");
  // Without a path, saving reports failure, while loading simply gives a placement with nothing
  // set.
  EXPECT_FALSE(save_window_memory(p, &error));
  EXPECT_EQ(describe(load_window_memory()), "");

  // Under HOME, then under XDG_CONFIG_HOME (a relative one does not count);
  // the folders are made, private.
  setenv("HOME", root_.c_str(), 1);
  setenv("XDG_CONFIG_HOME", "relative", 1);
  // The relative value is ignored, so the path falls back to .config under HOME.
  EXPECT_EQ(window_memory_path(), (root_ / ".config/quire/window.ini").string());
  setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
  const fs::path file = root_ / "config/quire/window.ini";
  EXPECT_EQ(window_memory_path(), file.string());
  ASSERT_TRUE(save_window_memory(p, &error)) << error;
  EXPECT_EQ(describe(load_window_memory()), "700x500");
  struct stat st;
  ASSERT_EQ(stat((root_ / "config/quire").c_str(), &st), 0);
  // The mask removes the file type bits from st_mode, leaving the permissions: all for the owner,
  // none for others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A second save replaces the file and leaves nothing else behind.
  p.full_screen = true;
  ASSERT_TRUE(save_window_memory(p, &error)) << error;
  // The size stays beside the full screen flag, so there is a window size to return to.
  EXPECT_EQ(describe(load_window_memory()), "700x500 full");
  // A default-made directory_iterator marks the end, so the distance is the number of entries. One
  // means window.ini alone; a leftover working file would make it two.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "config/quire"), fs::directory_iterator()),
            1);

  // A folder that cannot be made.
  std::ofstream(root_ / "plain") << "x";
  setenv("XDG_CONFIG_HOME", (root_ / "plain").c_str(), 1);
  // A plain file stands where the configuration folder should be, so quire cannot be made below
  // it, and the message has to name that path.
  EXPECT_FALSE(save_window_memory(p, &error));
  EXPECT_NE(error.find("plain"), std::string::npos) << error;
}

// Only a regular file of a few kilobytes is read, and none is put in the
// place of anything else: a FIFO (which once held the window's start for
// ever), a link to a device (read without end) and a folder are refused at
// once with their path, and left as they are.
TEST_F(WindowMemoryFile, OnlyARegularFileIsReadOrReplaced) {
  setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
  const fs::path file = root_ / "config/quire/window.ini";
  fs::create_directories(file.parent_path());
  WindowPlacement p;
  p.has_size = true, p.width = 700, p.height = 500;
  const struct {
    const char* name;
    std::function<void()> make;
    const char* why;
  } cases[] = {
      {"FIFO", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, "a FIFO, not a regular file"},
      {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }, "a device, not a regular file"},
      {"folder", [&] { fs::create_directory(file); }, "a folder, not a file"},
      {"large", [&] { std::ofstream(file) << "[window]\n" << std::string(kLargestWindowMemory, '#'); },
       "larger than 65536 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    std::string refused, error;
    EXPECT_EQ(describe(load_window_memory(&refused)), "");
    EXPECT_EQ(refused, file.string() + ": " + c.why);
    EXPECT_FALSE(save_window_memory(p, &error));
    EXPECT_EQ(error, "will not replace " + file.string() + ": " + c.why);
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
    fs::remove(file);
  }
  // No file at all is nothing to say.
  std::string refused;
  EXPECT_EQ(describe(load_window_memory(&refused)), "");
  EXPECT_EQ(refused, "");
}

}  // namespace
