// Small files of the user's that the window keeps (the remembered window,
// the remembered places): written whole, never in the place of anything but
// such a file.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Writes the file whole: its folder made when missing (private, as the XDG
// rules ask), then a new file renamed over the old one, so a run that ends
// half way leaves the old one. `text` is given what the file held (empty
// when there was none) and says what it is to hold. Nothing but a regular
// file of at most `largest` bytes is replaced. False with a reason.
bool rewrite_small_file(const std::string& path, size_t largest,
                        const std::function<std::string(const std::string& kept)>& text,
                        std::string* error);
