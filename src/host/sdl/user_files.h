// Files of the user's that the window reads and writes: screenshots, the
// remembered window, the user's folder settings.
#pragma once

#include <sys/types.h>

#include <string>

// Makes the folder and any missing parents, new ones with `mode` (less the
// umask). True when it is there as a folder afterwards.
bool make_folders(const std::string& path, mode_t mode);

// The whole text of a file; empty when it cannot be read.
std::string read_text_file(const std::string& path);
