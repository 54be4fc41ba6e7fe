#include "convert/image.h"

#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

#include "convert/error.h"
#include "convert/jpeg_tables.h"

namespace convert {

namespace {

bool starts_with(const std::vector<uint8_t>& bytes, const char* magic, size_t length) {
  return bytes.size() >= length && std::memcmp(bytes.data(), magic, length) == 0;
}

// A JPEG ends with its EOI marker; inside the entropy-coded data an FF byte
// is always followed by 00 or a restart marker, so FF D9 after the last
// start of scan is that marker and nothing else.
bool jpeg_has_its_end(const std::vector<uint8_t>& bytes) {
  static const uint8_t kStartOfScan[] = {0xFF, 0xDA}, kEnd[] = {0xFF, 0xD9};
  // Starting from the last FF DA keeps the end marker of an embedded thumbnail earlier in the file
  // from counting. Without any start of scan the answer is false.
  const auto scan = std::find_end(bytes.begin(), bytes.end(), std::begin(kStartOfScan), std::end(kStartOfScan));
  return scan != bytes.end() && std::search(scan, bytes.end(), std::begin(kEnd), std::end(kEnd)) != bytes.end();
}

// The decoder keeps the reason of its last failure, from whatever call made
// it, and some failures set none. So it is primed with a known reason first
// (that of a one-byte picture), and a reason is believed only when it is
// another one.
class DecoderReason {
 public:
  DecoderReason() {
    static const stbi_uc kNoPicture[1] = {0};
    int w = 0, h = 0, channels = 0;
    stbi_info_from_memory(kNoPicture, sizeof kNoPicture, &w, &h, &channels);
    primed_ = stbi_failure_reason();
  }
  std::string text() const {
    const char* reason = stbi_failure_reason();
    return reason && reason != primed_ && *reason ? reason : "damaged picture";
  }

 private:
  const char* primed_ = nullptr;
};

// Whether a PNG ends before its chunks do: a chunk's header, data or
// checksum runs past the end of the file, or no IEND comes. (The decoder
// then names a chunk type made of whatever bytes it found, or none.) A
// chunk longer than PNG allows is damage, not a cut.
bool png_cut_short(const std::vector<uint8_t>& bytes) {
  constexpr uint64_t kLongestChunk = (uint64_t{1} << 31) - 1;
  for (uint64_t at = 8;;) {
    if (at + 8 > bytes.size()) return true;
    const uint64_t length = uint64_t{bytes[at]} << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
    if (length > kLongestChunk) return false;
    if (at + 12 + length > bytes.size()) return true;
    if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0) return false;
    at += 12 + length;
  }
}

}  // namespace

PictureFormat picture_format(const std::vector<uint8_t>& bytes) {
  if (starts_with(bytes, "\x89PNG\r\n\x1a\n", 8)) return PictureFormat::kPng;
  if (starts_with(bytes, "\xFF\xD8\xFF", 3)) return PictureFormat::kJpeg;
  if (starts_with(bytes, "GIF87a", 6) || starts_with(bytes, "GIF89a", 6)) return PictureFormat::kGif;
  return PictureFormat::kNone;
}

RgbImage decode_image(const std::vector<uint8_t>& bytes, const std::string& name) {
  auto refuse = [&](const std::string& why) { return ConvertError(name + ": cannot read the picture (" + why + ")"); };
  const PictureFormat format = picture_format(bytes);
  // Why the decoder failed, in words.
  auto failure = [&](const DecoderReason& reason) {
    return refuse(format == PictureFormat::kPng && png_cut_short(bytes) ? "the PNG is cut short" : reason.text());
  };
  if (format == PictureFormat::kNone) throw refuse("not a PNG, JPEG or GIF");
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) throw refuse("too large a file");
  if (format == PictureFormat::kJpeg && !jpeg_has_its_end(bytes)) throw refuse("the JPEG is cut short");
  // A chunk that claims more than the file holds is refused before the
  // decoder grows its buffer to the claim (a 105-byte file asked for 2 GB).
  if (format == PictureFormat::kPng && png_cut_short(bytes)) throw refuse("the PNG is cut short");
  if (format == PictureFormat::kJpeg)
    if (const std::string problem = jpeg_table_problem(bytes); !problem.empty()) throw refuse(problem);
  int w = 0, h = 0, channels = 0;
  const int length = static_cast<int>(bytes.size());
  const DecoderReason header_reason;
  if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels)) throw failure(header_reason);
  if (w <= 0 || h <= 0) throw refuse("a picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels");
  if (int64_t{w} * h > kLargestPicturePixels)
    throw refuse(std::to_string(w) + " x " + std::to_string(h) + " pixels, more than " +
                 std::to_string(kLargestPicturePixels >> 20) + " million");
  const DecoderReason reason;
  std::unique_ptr<stbi_uc, void (*)(void*)> data(stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4),
                                                 stbi_image_free);
  if (!data) throw failure(reason);
  if (w <= 0 || h <= 0) throw refuse("a picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels");
  RgbImage image(w, h);
  const stbi_uc* src = data.get();
  for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
    unsigned alpha = src[i * 4 + 3];
    for (int c = 0; c < 3; ++c)
      image.pixels[i * 3 + c] = static_cast<uint8_t>((src[i * 4 + c] * alpha + 127) / 255);
  }
  return image;
}

RgbImage load_image(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ConvertError(path + ": cannot open the file");
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return decode_image(bytes, path);
}

RgbImage resize_image(const RgbImage& image, int width, int height) {
  if (image.width == width && image.height == height) return image;
  RgbImage out(width, height);
  // The 0 after each size is the row stride and means tightly packed rows, as RgbImage stores
  // them.
  if (!stbir_resize_uint8_srgb(image.pixels.data(), image.width, image.height, 0, out.pixels.data(),
                               width, height, 0, 3, STBIR_ALPHA_CHANNEL_NONE, 0))
    throw ConvertError("cannot resize a picture to " + std::to_string(width) + "x" +
                       std::to_string(height));
  return out;
}

void save_png(const RgbImage& image, const std::string& path) {
  if (!stbi_write_png(path.c_str(), image.width, image.height, 3, image.pixels.data(), image.width * 3))
    throw ConvertError(path + ": cannot write the PNG");
}

std::vector<uint8_t> png_bytes(const RgbImage& image) {
  std::vector<uint8_t> bytes;
  const auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  };
  if (!stbi_write_png_to_func(append, &bytes, image.width, image.height, 3, image.pixels.data(), image.width * 3))
    throw ConvertError("cannot make the PNG");
  return bytes;
}

}  // namespace convert
