/*
 * Makes the empty portable file that an issue is bound onto, and checks the header of a given one.
 * header_text() is the single source for both, so what portable_base() writes is what
 * portable_header_problem() accepts. is_portable_file() looks at the signature alone, so a file of
 * another format still passes it and gets its own message from the header check.
 */
#include "portable_file.h"

#include <algorithm>
#include <cstring>

#include "container/records.h"

namespace {

// The rest of format 1's header, behind the signature and the number.
constexpr char kHeaderRest[] =
    ". Not a program: open it with quire-open (quire-open.exe on Windows) or in the quire web page.\r\n\x1A";

std::string header_text() { return kPortableSignature + std::to_string(kPortableFormat) + kHeaderRest; }

}  // namespace

const std::vector<uint8_t>& portable_base() {
  static const std::vector<uint8_t> base = [] {
    const std::string header = header_text();
    std::vector<uint8_t> bytes(header.begin(), header.end());
    // Zeroed first, so every field but the marker and ident is 0 in the base.
    StampedBlock block{};
    std::memcpy(block.block.marker, kStampMarker, sizeof kStampMarker);
    std::memcpy(block.block.ident, kStampIdent, sizeof kStampIdent);
    const auto* raw = reinterpret_cast<const uint8_t*>(&block);
    bytes.insert(bytes.end(), raw, raw + sizeof block);
    return bytes;
  }();
  return base;
}

bool is_portable_file(const std::vector<uint8_t>& file) {
  // Less the terminating NUL, which is not in the file: 25 bytes.
  const size_t length = sizeof kPortableSignature - 1;
  return file.size() >= length && std::memcmp(file.data(), kPortableSignature, length) == 0;
}

std::string portable_header_problem(const std::vector<uint8_t>& file, size_t stamp_at) {
  const std::string header = header_text();
  // stamp_at must be a position within file: equal() compares header.size() bytes without looking
  // at the file's length.
  if (stamp_at == header.size() && std::equal(header.begin(), header.end(), file.begin())) return "";
  // The number as written, for the message.
  std::string number;
  // Reads at most 9 digits, from offset 25 on. "format 12." gives "12" and the unknown-format
  // message; "format 1" with a changed text behind it counts as damaged.
  for (size_t at = sizeof kPortableSignature - 1; at < file.size() && number.size() < 9 && std::isdigit(file[at]); ++at)
    number += static_cast<char>(file[at]);
  if (!number.empty() && number != std::to_string(kPortableFormat))
    return "a portable issue file of format " + number + ", which this quire does not know (it knows format " +
           std::to_string(kPortableFormat) + ")";
  return "a portable issue file whose header is damaged";
}
