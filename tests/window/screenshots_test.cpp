// Where screenshots go and how they are named.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/common/snapshot.h"
#include "host/sdl/screenshots.h"
#include "host/sdl/user_files.h"
#include "platform/graphics.h"
#include "platform/video.h"
#include "support/png_image.h"
#include "window/isolated_environment.h"

namespace {

namespace fs = std::filesystem;

// The parser gets the file's text and the home folder as arguments, so no file or environment
// variable is involved. An empty result means no usable setting. Spaces before the name are
// accepted, while a value without its closing quote is dropped.
TEST(Screenshots, PicturesFolderFromUserDirs) {
  struct Case { const char* text; const char* want; } cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/u/Bilder"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"/data/pics\"\n",
       "/data/pics"},
      {"XDG_PICTURES_DIR=\"$HOME\"\n", "/home/u"},
      {"XDG_PICTURES_DIR=\"relative\"\n", ""},     // not a valid setting
      {"XDG_PICTURES_DIR=\"$HOME/unterminated\n", ""},
      {"#XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""},
      {"XDG_PICTURES_DIR=\"/a\"\nXDG_PICTURES_DIR=\"/b\"\n", "/b"},  // the last one wins
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pictures_dir_from_user_dirs(c.text, "/home/u"), c.want) << c.text;
  // With no home known, $HOME cannot be filled in; the answer is empty rather than "/P", a folder
  // at the root.
  EXPECT_EQ(pictures_dir_from_user_dirs("XDG_PICTURES_DIR=\"$HOME/P\"\n", ""), "");
}

TEST(Screenshots, FourByThreeInWholeBlocks) {
  // Multiplying the sides by the block gives 4:3: 320x200 in 5x6 blocks is 1600x1200, and 640x350
  // in 35x48 blocks is 22400x16800. A width of zero has no ratio and gets a 1x1 block.
  struct Case { int w, h, block_w, block_h; } cases[] = {
      {640, 480, 1, 1}, {320, 200, 5, 6}, {320, 240, 1, 1}, {640, 350, 35, 48}, {0, 200, 1, 1}};
  for (const auto& c : cases) {
    const PixelBlock b = four_by_three_block(c.w, c.h);
    EXPECT_EQ(b.w, c.block_w) << c.w << "x" << c.h;
    EXPECT_EQ(b.h, c.block_h) << c.w << "x" << c.h;
  }
  // An unset variable means exact size without a warning. An unknown value also gives exact size,
  // but its warning must name the variable.
  struct Setting { const char* value; ScreenshotSize want; bool warns; } settings[] = {
      {nullptr, ScreenshotSize::kExact, false}, {"exact", ScreenshotSize::kExact, false},
      {"4:3", ScreenshotSize::kFourByThree, false}, {"4x3", ScreenshotSize::kExact, true}};
  for (const auto& c : settings) {
    std::string warning;
    EXPECT_EQ(screenshot_size_setting(c.value, &warning), c.want);
    EXPECT_EQ(warning.find("QUIRE_SHOTSIZE") != std::string::npos, c.warns);
  }
}

// The 320x200 screen at 4:3: every pixel a 5x6 block of its own index, the
// palette as the exact screenshot has it.
TEST(Screenshots, WrittenInBlocks) {
  set_video_mode(kMode320x200);
  set_color(200);
  set_pixel(0, 0);
  set_color(7);
  set_pixel(319, 199);
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder.
  const fs::path dir = fs::temp_directory_path() / ("quire-blocks-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::string error;
  ASSERT_TRUE(write_snapshot_in_blocks((dir / "big.png").c_str(), 5, 6, &error)) << error;
  ASSERT_TRUE(write_snapshot((dir / "exact.png").c_str(), &error)) << error;
  PngImage big, exact;
  ASSERT_TRUE(read_png((dir / "big.png").string(), &big));
  ASSERT_TRUE(read_png((dir / "exact.png").string(), &exact));
  EXPECT_EQ(big.width, 1600);
  EXPECT_EQ(big.height, 1200);
  EXPECT_TRUE(big.indexed);
  EXPECT_EQ(big.palette, exact.palette);
  // The points are opposite corners of the first and last blocks, then the first pixels right of
  // and below the first block. Whole division leads back to the source: 1599 / 5 = 319 and 1199 /
  // 6 = 199.
  for (const auto& [x, y] : {std::pair{0, 0}, {4, 5}, {1599, 1199}, {1595, 1194}, {5, 0}, {0, 6}})
    EXPECT_EQ(big.index(x, y), exact.index(x / 5, y / 6)) << x << "," << y;
  // The comparison above would also hold for two blank pictures, so the drawn colours are checked
  // by value.
  EXPECT_EQ(big.index(4, 5), 200);
  EXPECT_EQ(big.index(1595, 1194), 7);
  EXPECT_FALSE(write_snapshot_in_blocks((dir / "no.png").c_str(), 9, 1, &error));
  fs::remove_all(dir);
  // The screen is global state; resetting it keeps this mode and its pixels from tests that run
  // later in the process.
  video = {};
}

class ScreenshotFolder : public IsolatedEnvironment {
 protected:
  ScreenshotFolder()
      : IsolatedEnvironment({"QUIRE_SHOTDIR", "XDG_PICTURES_DIR", "XDG_CONFIG_HOME", "HOME"}) {}
  // A failure is recorded here without ending the test, so a case that expects refusal calls
  // screenshot_folder itself.
  std::string folder() {
    std::string folder, error;
    EXPECT_TRUE(screenshot_folder(&folder, &error)) << error;
    return folder;
  }
};

// The steps build on each other: earlier settings stay in place as stronger ones are added, so
// each answer also shows which one wins.
TEST_F(ScreenshotFolder, ChosenInOrderAndMade) {
  // Nothing known: the current folder.
  EXPECT_EQ(folder(), ".");
  // A home: ~/Pictures/quire Screenshots, made with its parent.
  setenv("HOME", root_.c_str(), 1);
  EXPECT_EQ(folder(), (root_ / "Pictures/quire Screenshots").string());
  EXPECT_TRUE(fs::is_directory(root_ / "Pictures/quire Screenshots"));
  // The pictures folder the user configured.
  fs::create_directories(root_ / ".config");
  std::ofstream(root_ / ".config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  EXPECT_EQ(folder(), (root_ / "Bilder/quire Screenshots").string());
  // One that cannot be made is passed over.
  std::ofstream(root_ / "file") << "x";
  // No folder can be made below a regular file. The answer is then the default under HOME, not
  // Bilder, although user-dirs.dirs still names it.
  setenv("XDG_PICTURES_DIR", (root_ / "file").c_str(), 1);
  EXPECT_EQ(folder(), (root_ / "Pictures/quire Screenshots").string());
  // QUIRE_SHOTDIR over everything, made if missing; refused if it cannot be.
  setenv("QUIRE_SHOTDIR", (root_ / "shots/deep").c_str(), 1);
  EXPECT_EQ(folder(), (root_ / "shots/deep").string());
  setenv("QUIRE_SHOTDIR", (root_ / "file/below").c_str(), 1);
  std::string f, error;
  EXPECT_FALSE(screenshot_folder(&f, &error));
  EXPECT_NE(error.find("file/below"), std::string::npos) << error;
}

// Numbers 1 and 3 are taken, so the first call fills the gap at 2. The second gets 4 without the
// test writing anything in between, because reserving a name already makes it count as taken.
TEST_F(ScreenshotFolder, NamesNeverOverwrite) {
  const std::string dir = root_.string();
  std::ofstream(root_ / "reader-00001.png") << "keep";
  std::ofstream(root_ / "reader-00003.png") << "keep";
  std::string path, error;
  ASSERT_TRUE(reserve_screenshot_name(dir, "reader", &path, &error)) << error;
  EXPECT_EQ(path, dir + "/reader-00002.png");
  ASSERT_TRUE(reserve_screenshot_name(dir, "reader", &path, &error)) << error;
  EXPECT_EQ(path, dir + "/reader-00004.png");
  // Four bytes is the length of "keep": the existing picture was not emptied.
  EXPECT_EQ(fs::file_size(root_ / "reader-00001.png"), 4u);
  EXPECT_FALSE(reserve_screenshot_name(dir + "/missing", "reader", &path, &error));
  EXPECT_NE(error.find("missing"), std::string::npos);
}

}  // namespace
