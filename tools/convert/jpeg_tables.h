// What the picture decoder takes on trust in a JPEG's Huffman tables, checked
// before any decoding. The decoder builds each table into room for 256 codes
// from the 16 counts the file gives, and decodes a scan with whatever tables
// the scan names: a table of more counts writes past that room, and a table
// the file never defines is memory the decoder never filled (read as codes,
// it sends the decoder's reads anywhere).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace convert {

// Empty when the JPEG's tables are sound; else what is wrong with them, as a
// reason for the picture's refusal.
std::string jpeg_table_problem(const std::vector<uint8_t>& bytes);

}  // namespace convert
