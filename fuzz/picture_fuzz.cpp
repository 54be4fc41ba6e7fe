// libFuzzer harness for quire-bind's picture conversions: the input is a
// picture file (PNG, JPEG, GIF, BMP, PNM...) behind five bytes that choose
// the use (page or photo), the dithering, the photo scaling and the item's
// rectangle. A conversion either fails with a reason or gives a GIF that
// reads back. How to build and run it is written in this folder's
// CMakeLists.txt.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "conversions.h"
#include "convert/error.h"
#include "convert/gif_file.h"

namespace {

constexpr size_t kChoiceBytes = 5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kChoiceBytes) return 0;
  const uint8_t choice = data[0];
  ObjectFile object{"picture", std::vector<uint8_t>(data + kChoiceBytes, data + size)};
  const std::vector<uint8_t> given = object.bytes;
  const PictureUse use = choice & 1 ? PictureUse::kPhoto : PictureUse::kPage;
  PictureSettings settings;
  if (const int dither = (choice >> 1) % 4; dither < 3) settings.dither = static_cast<convert::Dither>(dither);
  settings.scale = (choice & 8) == 0;
  // Rectangles within the screen and somewhat beyond it: the work of a
  // conversion grows with the rectangle, and one of 32767 pixels is bounded
  // by the manifest reader, not here.
  PictureArea area;
  area.x = static_cast<int8_t>(data[1]) * 8;
  area.y = static_cast<int8_t>(data[2]) * 4;
  area.width = data[3] * 3;
  area.height = data[4] * 2;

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
