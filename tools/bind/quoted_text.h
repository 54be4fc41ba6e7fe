// Texts as a manifest and inspect's JSON quote them.
#pragma once

#include <string>

// A stored text (one byte a character) as a quoted string that TOML and
// JSON both read back to the same characters: quotes and backslashes
// escaped, bytes below 20h and from 7Fh on as \u00XX.
std::string quoted_text(const std::string& text);
