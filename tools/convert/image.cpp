#include "convert/image.h"

#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "convert/error.h"

namespace convert {

RgbImage decode_image(const std::vector<uint8_t>& bytes, const std::string& name) {
  int w = 0, h = 0, channels = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> data(
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4),
      stbi_image_free);
  if (!data) throw ConvertError(name + ": cannot read the picture (" + stbi_failure_reason() + ")");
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
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return decode_image(bytes, path);
}

RgbImage resize_image(const RgbImage& image, int width, int height) {
  if (image.width == width && image.height == height) return image;
  RgbImage out(width, height);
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

}  // namespace convert
