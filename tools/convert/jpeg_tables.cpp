#include "convert/jpeg_tables.h"

#include <algorithm>

namespace convert {

namespace {

constexpr uint8_t kEndOfImage = 0xD9;
constexpr uint8_t kDefineHuffmanTables = 0xC4;
constexpr uint8_t kDefineQuantisationTables = 0xDB;
constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kBaselineFrame = 0xC0, kProgressiveFrame = 0xC2;  // and 0xC1 between them
constexpr unsigned kTableIds = 4;

}  // namespace

std::string jpeg_table_problem(const std::vector<uint8_t>& bytes) {
  // Past the end of the file the decoder reads zeros, and so does this.
  auto byte = [&](size_t at) -> unsigned { return at < bytes.size() ? bytes[at] : 0; };
  bool defined[2][kTableIds] = {};  // [0: DC, 1: AC][id]
  bool quantisation_defined[kTableIds] = {};
  std::vector<unsigned> frame_quantisation;  // the table of each component of the frame
  bool progressive = false;
  // Segment by segment, and through the coded data between them, to the end.
  for (size_t at = 2; at + 4 <= bytes.size();) {
    const uint8_t marker = bytes[at + 1];
    if (bytes[at] != 0xFF || marker == 0xFF) {
      ++at;  // coded data, or a fill byte before a marker
      continue;
    }
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;  // a stuffed FF in coded data, or a marker without a segment
      continue;
    }
    if (marker == kEndOfImage) break;
    const size_t end = std::min(bytes.size(), at + 2 + (byte(at + 2) << 8 | byte(at + 3)));
    if (marker == kDefineHuffmanTables) {
      for (size_t table = at + 4; table < end;) {
        size_t codes = 0;
        for (size_t i = 1; i <= 16; ++i) codes += byte(table + i);
        if (codes > 256) return "a Huffman table of more than 256 codes";
        const unsigned kind = byte(table) >> 4, id = byte(table) & 15;
        if (kind < 2 && id < kTableIds) defined[kind][id] = true;
        table += 17 + codes;
      }
    } else if (marker == kDefineQuantisationTables) {
      // Precision << 4 | id, then 64 values of 1 or 2 bytes.
      for (size_t table = at + 4; table < end; table += 1 + ((byte(table) >> 4) ? 128 : 64))
        if ((byte(table) & 15) < kTableIds) quantisation_defined[byte(table) & 15] = true;
    } else if (marker >= kBaselineFrame && marker <= kProgressiveFrame) {
      // Precision, height, width, component count, then (component,
      // sampling, quantisation table) for each.
      progressive = marker == kProgressiveFrame;
      frame_quantisation.clear();
      for (size_t c = 0; c < byte(at + 9); ++c) frame_quantisation.push_back(byte(at + 12 + 3 * c));
    } else if (marker == kStartOfScan) {
      for (unsigned table : frame_quantisation)
        if (table >= kTableIds || !quantisation_defined[table])
          return "a frame that uses a quantisation table the picture does not define";
      // Component count, then (component, DC table << 4 | AC table) for each,
      // then the spectral start, its end, and the refinement bits. A
      // progressive scan of the DC values uses DC tables on its first pass
      // and none when it refines; one of AC values uses AC tables.
      const size_t count = byte(at + 4), after = at + 5 + 2 * count;
      const bool dc_scan = byte(after) == 0, refining = (byte(after + 2) >> 4) != 0;
      const bool uses_dc = !progressive || (dc_scan && !refining), uses_ac = !progressive || !dc_scan;
      for (size_t c = 0; c < count; ++c) {
        const unsigned tables = byte(at + 6 + 2 * c), dc = tables >> 4, ac = tables & 15;
        if ((uses_dc && (dc >= kTableIds || !defined[0][dc])) || (uses_ac && (ac >= kTableIds || !defined[1][ac])))
          return "a scan that uses a Huffman table the picture does not define";
      }
    }
    at = std::max(end, at + 4);
  }
  return "";
}

}  // namespace convert
