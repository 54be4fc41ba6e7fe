// The Windows-1252 code page the fonts are laid out for.
#pragma once

#include <cstdint>
#include <optional>

namespace convert {

// The byte for a Unicode code point, if the code page has it.
std::optional<uint8_t> cp1252_from_unicode(char32_t code_point);

// The code point of a byte; nothing for the five unassigned bytes
// 0x81, 0x8D, 0x8F, 0x90 and 0x9D.
std::optional<char32_t> unicode_from_cp1252(uint8_t byte);

}  // namespace convert
