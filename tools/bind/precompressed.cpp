#include "precompressed.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#ifdef QUIRE_HAVE_BROTLI
#include <brotli/encode.h>
#endif

bool gzip_copy(const std::vector<uint8_t>& bytes, std::vector<uint8_t>* out, std::string* error) {
  z_stream stream{};
  constexpr int kGzipWindow = 15 + 16;  // the largest window, with gzip's header and trailer
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindow, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
    *error = "gzip: cannot start";
    return false;
  }
  out->resize(deflateBound(&stream, bytes.size()) + 32);
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.next_out = out->data();
  stream.avail_out = 0;
  size_t left = bytes.size();
  int status = Z_OK;
  // avail_in and avail_out are 32-bit: a large file goes in pieces.
  constexpr size_t kPiece = std::numeric_limits<uInt>::max();
  do {
    if (stream.avail_in == 0 && left > 0) {
      stream.avail_in = static_cast<uInt>(std::min(left, kPiece));
      left -= stream.avail_in;
    }
    const size_t room = out->size() - stream.total_out;
    stream.avail_out = static_cast<uInt>(std::min(room, kPiece));
    status = deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
  } while (status == Z_OK || (status == Z_BUF_ERROR && stream.avail_out > 0));
  const size_t written = stream.total_out;
  deflateEnd(&stream);
  if (status != Z_STREAM_END) {
    *error = "gzip: the copy did not fit its bound";
    return false;
  }
  out->resize(written);
  return true;
}

#ifdef QUIRE_HAVE_BROTLI

namespace {
// brotli's quality by the file's size: its slowest, smallest output for the
// reader (4 s for its 1.4 MB, 12 % smaller than quality 9), a quicker one
// for issues (quality 11 takes 12 s for the demo's 4.8 MB, 9 one second).
int brotli_quality(size_t size) {
  constexpr size_t kMiB = 1024 * 1024;
  if (size <= 2 * kMiB) return 11;
  if (size <= 64 * kMiB) return 9;
  return 5;
}
}  // namespace

bool brotli_available() { return true; }

bool brotli_copy(const std::vector<uint8_t>& bytes, std::vector<uint8_t>* out, std::string* error) {
  const int quality = brotli_quality(bytes.size());
  size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
  if (size == 0) size = bytes.size() + 1024;
  out->resize(size);
  if (!BrotliEncoderCompress(quality, BROTLI_MAX_WINDOW_BITS, BROTLI_MODE_GENERIC, bytes.size(), bytes.data(), &size, out->data())) {
    *error = "brotli: the file could not be compressed";
    return false;
  }
  out->resize(size);
  return true;
}

#else

bool brotli_available() { return false; }

bool brotli_copy(const std::vector<uint8_t>&, std::vector<uint8_t>*, std::string* error) {
  *error = "this quire-bind was built without brotli";
  return false;
}

#endif
