// The screen as shown, written as an 8-bit indexed PNG of the current mode's
// size: 16 palette entries in 640x480, 256 in 320x200, the colour registers
// through the 6-to-8-bit rule. The mouse cursor is never in it.
#pragma once

#include <string>

// False (with a reason) when there is no graphics screen or the file cannot
// be written.
bool write_snapshot(const char* path, std::string* error);

// The same with every pixel written as a block_w x block_h block (1 to 8
// each), as the window's screenshots at the shown 4:3 shape are.
bool write_snapshot_in_blocks(const char* path, int block_w, int block_h, std::string* error);
