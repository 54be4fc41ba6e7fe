// Where an executable's own image ends in its file: for an ELF file, the end
// of the last thing its headers name (segments, sections, the section
// header table). Bound issue data lies beyond it, and tools that rewrite an
// executable (strip, say) keep only the image.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The size of the image, or nothing when the bytes are no 64-bit
// little-endian ELF file whose headers lie inside them.
std::optional<uint64_t> elf_image_size(const std::vector<uint8_t>& file);
