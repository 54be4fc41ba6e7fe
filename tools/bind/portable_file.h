// The portable issue file (.quire): an issue that is no program for any
// system, the file to send. quire-open (Linux and Windows) and the web page
// open it, rebind turns it into a bound executable and back, and inspect,
// unbind and render take it as they take a bound reader. Laid out as an
// issue bound onto a reader whose whole program is a short header:
//
//   offset  size  what
//   0       n     the header: one line of ASCII text that says what the file
//                 is, its format number and how to open it, ending in CR LF,
//                 then the byte 1A (where a text viewer stops)
//   n       34    the StampBlock and stamp_crc, as a reader carries them
//   n + 34  ...   the issue data, as bound onto any reader: every offset is
//                 counted from the file's first byte
//
// Binding an issue onto portable_base() (binding.h) makes such a file, and
// recovering one gives that base back, so the file round-trips byte for
// byte with the executables of the same issue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// How the header begins, whatever the format: what tells the file's kind
// (the MIME type's magic looks for it at offset 0).
constexpr char kPortableSignature[] = "quire issue file, format ";
// The one format there is.
constexpr int kPortableFormat = 1;
// The name's ending that says a file is one.
constexpr char kPortableExtension[] = ".quire";

// The header and an unbound stamp block: a portable file before an issue is
// bound onto it.
const std::vector<uint8_t>& portable_base();

// Whether the bytes begin as a portable file does (with the signature).
bool is_portable_file(const std::vector<uint8_t>& file);

// What is wrong with a portable file's header, given where its stamp block
// was found: "" when it is the header of format 1 with the block right
// behind it, else a format this quire does not know, or a damaged header.
std::string portable_header_problem(const std::vector<uint8_t>& file, size_t stamp_at);
