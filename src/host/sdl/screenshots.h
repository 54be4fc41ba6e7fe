// Where F12 screenshots go and what they are called.
//
// The folder is QUIRE_SHOTDIR when set. Otherwise it is "quire Screenshots"
// in the first of the user's pictures folders (user_files.h) where it
// exists or can be made, else the current folder.
// Files are named <executable name>-NNNNN.png with the first number not yet
// taken; an existing file is never overwritten.
//
// A screenshot is the exact screen: an indexed PNG of the mode's own size.
// QUIRE_SHOTSIZE=4:3 writes it at the 4:3 shape the window shows instead,
// every pixel a block of whole size, so the file is still exact and
// indexed: 640x480 stays as it is, 320x200 becomes 1600x1200 (5x6 blocks).
#pragma once

#include <string>

enum class ScreenshotSize { kExact, kFourByThree };

// QUIRE_SHOTSIZE's value: exact or 4:3. Unset or empty gives exact; anything
// else gives exact and a warning.
ScreenshotSize screenshot_size_setting(const char* setting, std::string* warning);

// The smallest whole block that gives a mode_w x mode_h screen the shape
// 4:3.
struct PixelBlock {
  int w = 1, h = 1;
};
PixelBlock four_by_three_block(int mode_w, int mode_h);

// The folder for screenshots, made if missing. False with a reason when
// QUIRE_SHOTDIR names a folder that cannot be made.
bool screenshot_folder(std::string* folder, std::string* error);

// Creates the first free <folder>/<stem>-NNNNN.png (00001 to 99999) empty
// and returns its path. False with a reason when none can be created.
bool reserve_screenshot_name(const std::string& folder, const std::string& stem,
                             std::string* path, std::string* error);
