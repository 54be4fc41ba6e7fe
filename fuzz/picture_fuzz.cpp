// libFuzzer harness for quire-bind's picture conversions: the input is a
// picture file (PNG, JPEG, GIF, BMP, PNM...) behind five bytes that choose
// the use (page or photo), the dithering and the item's rectangle. A
// conversion either fails with a reason or gives a GIF that reads back. How to build and run it is written in this folder's
// CMakeLists.txt.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <stb_image.h>

#include "conversions.h"
#include "convert/error.h"
#include "convert/gif_file.h"
#include "convert/image.h"

namespace {

constexpr size_t kChoiceBytes = 5;

// The conversions cost a few microseconds a pixel here (choosing a photo's
// colours most), so the harness keeps to small work: pictures whose header
// claims more than 64x64 pixels are left alone (a few hundred bytes of JPEG
// can ask for millions, which quire-bind bounds far higher), page rectangles
// stay below 128 pixels a side, and photos keep their own size rather than
// being scaled to the screen first (the same colour choice and dithering,
// after one resize that page pictures go through too).
constexpr int64_t kLargestPixels = 64 * 64;

// The picture's size as its header claims it, without decoding, for the
// formats quire-bind decodes: a JPEG's from its frame header (stb's own
// probe reads the Huffman tables before it, which quire-bind checks first),
// a PNG's and a GIF's through stb.
int64_t claimed_pixels(const std::vector<uint8_t>& bytes) {
  switch (convert::picture_format(bytes)) {
    case convert::PictureFormat::kNone:
      return 0;
    case convert::PictureFormat::kJpeg:
      // Segment by segment to the first frame header, as the decoder goes.
      for (size_t at = 2; at + 9 <= bytes.size();) {
        if (bytes[at] != 0xFF || bytes[at + 1] == 0xFF) {
          ++at;
          continue;
        }
        const uint8_t marker = bytes[at + 1];
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) return int64_t{bytes[at + 5] << 8 | bytes[at + 6]} * (bytes[at + 7] << 8 | bytes[at + 8]);
        at += 2 + (size_t{bytes[at + 2]} << 8 | bytes[at + 3]);
      }
      return 0;
    default: {
      int width = 0, height = 0, channels = 0;
      if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels)) return 0;
      return int64_t{width} * height;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kChoiceBytes) return 0;
  const uint8_t choice = data[0];  // bit 0: photo; bits 1-2: dithering (3: as the manifest's default)
  ObjectFile object{"picture", std::vector<uint8_t>(data + kChoiceBytes, data + size)};
  if (claimed_pixels(object.bytes) > kLargestPixels) return 0;
  const std::vector<uint8_t> given = object.bytes;
  const PictureUse use = choice & 1 ? PictureUse::kPhoto : PictureUse::kPage;
  PictureSettings settings;
  if (const int dither = (choice >> 1) % 4; dither < 3) settings.dither = static_cast<convert::Dither>(dither);
  settings.scale = false;
  // Rectangles within the screen and somewhat beyond its edges.
  PictureArea area;
  area.x = static_cast<int8_t>(data[1]) * 8;
  area.y = static_cast<int8_t>(data[2]) * 4;
  area.width = data[3] % 128;
  area.height = data[4] % 128;

  std::vector<std::string> warnings;
  std::string error;
  if (!prepare_picture(&object, use, settings, area, &warnings, &error)) {
    if (error.empty()) __builtin_trap();  // a failure names its reason
    return 0;
  }
  if (object.bytes == given) return 0;  // stored as it is
  try {
    convert::read_gif(object.bytes, "converted");
  } catch (const convert::ConvertError&) {
    __builtin_trap();  // quire-bind wrote a GIF that does not read back
  }
  return 0;
}
