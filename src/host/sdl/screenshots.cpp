/*
 * Settles where a screenshot goes and how large its pixels are drawn. The folder is found first,
 * then a name is reserved in it by creating the file empty, so the caller has to fill that file or
 * delete it. Both steps return false with the reason in *error when they fail.
 */
#include "host/sdl/screenshots.h"

#include <cstdio>
#include <cstring>
#include <numeric>

#include "host/sdl/user_files.h"
#include "platform/runtime.h"

namespace {

constexpr const char* kFolderName = "quire Screenshots";
constexpr int kMaxNumber = 99999;

}  // namespace

ScreenshotSize screenshot_size_setting(const char* setting, std::string* warning) {
  if (!setting || !*setting || std::strcmp(setting, "exact") == 0) return ScreenshotSize::kExact;
  if (std::strcmp(setting, "4:3") == 0) return ScreenshotSize::kFourByThree;
  *warning = std::string("QUIRE_SHOTSIZE must be exact or 4:3, not '") + setting +
             "'; using exact";
  return ScreenshotSize::kExact;
}

PixelBlock four_by_three_block(int mode_w, int mode_h) {
  if (mode_w <= 0 || mode_h <= 0) return {};
  // w * mode_w : h * mode_h = 4 : 3, in the smallest whole numbers.
  const int across = 4 * mode_h, down = 3 * mode_w;
  // For 320x200, 800 and 960 share 160, which gives blocks of 5 by 6.
  const int common = std::gcd(across, down);
  return {across / common, down / common};
}

bool screenshot_folder(std::string* folder, std::string* error) {
  if (std::string chosen = environment_text("QUIRE_SHOTDIR"); !chosen.empty()) {
    // A folder the user chose has no fallback: failure here ends the search.
    if (!make_folders(chosen, 0777)) {
      *error = "cannot make the folder " + chosen + ": " + last_failure_text();
      return false;
    }
    *folder = chosen;
    return true;
  }
  // A candidate that cannot be made passes to the next; when none works, the current folder is
  // taken untried.
  for (const std::string& pictures : pictures_folders()) {
    const std::string candidate = pictures + kFolderSeparator + kFolderName;
    if (make_folders(candidate, 0777)) {
      *folder = candidate;
      return true;
    }
  }
  *folder = ".";
  return true;
}

bool reserve_screenshot_name(const std::string& folder, const std::string& stem,
                             std::string* path, std::string* error) {
  for (int number = 1; number <= kMaxNumber; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "-%05d.png", number);
    std::string candidate = folder + kFolderSeparator + stem + name;
    // The attempt to create is itself the check: a taken number moves on, any other failure stops
    // at once.
    switch (make_new_file(candidate)) {
      case NewFile::kMade: *path = candidate; return true;
      case NewFile::kTaken: continue;
      case NewFile::kFailed: *error = "cannot write " + candidate + ": " + last_failure_text(); return false;
    }
  }
  *error = "no free screenshot name left in " + folder;
  return false;
}
