// Windows takes text and paths as UTF-16; the reader, its hosts and its
// files keep them as UTF-8. These convert at the system's API.
#pragma once

#include <string>
#include <string_view>

// Text that is not valid UTF-8 (or UTF-16) converts to an empty string: a
// path misread would name some other file.
std::wstring utf16_from_utf8(std::string_view text);
std::string utf8_from_utf16(std::wstring_view text);

// A UTF-8 path as the system's file functions take it. A path too long for
// the classic limit of 260 characters is made absolute and marked as a long
// path (\\?\), which those functions take at any length.
std::wstring system_path(const char* path);
