// Precompressed copies of a site's files, for servers that send a file's
// NAME.gz or NAME.br in its place to a browser that takes that encoding: a
// file is compressed once, at its best, when the site is written, never
// again for every request.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// gzip at the best level; the header carries no time or name, so the same
// bytes give the same copy.
bool gzip_copy(const std::vector<uint8_t>& bytes, std::vector<uint8_t>* out, std::string* error);

// Whether this quire-bind was built with Debian's brotli encoder.
bool brotli_available();

// brotli at the best quality for a file of its size (large files at a
// quicker one: an issue of hundreds of megabytes would otherwise take
// minutes). False with a reason, or where brotli is not available.
bool brotli_copy(const std::vector<uint8_t>& bytes, std::vector<uint8_t>* out, std::string* error);
