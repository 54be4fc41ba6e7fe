// What the picture decoder takes on trust in a JPEG's tables, checked before
// any decoding. The decoder builds each Huffman table into room for 256 codes
// from the 16 counts the file gives, and decodes with whatever tables the
// frame and its scans name: a table of more counts writes past that room,
// and a table the file never defines is memory the decoder never filled (a
// Huffman table read as codes sends its reads anywhere; a quantisation table
// makes pixels of whatever that memory held, different on every run).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace convert {

// Empty when the JPEG's tables are sound; else what is wrong with them, as a
// reason for the picture's refusal.
std::string jpeg_table_problem(const std::vector<uint8_t>& bytes);

}  // namespace convert
