// Conversion speed: a page picture, a photo, a marked-up text.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "convert/markup.h"
#include "convert/pictures.h"

namespace {

// Each channel stays within 127 plus or minus 120, that is 7 to 247, so the casts to uint8_t
// cannot wrap. The slow waves give gradients without hard edges.
convert::RgbImage smooth(int w, int h) {
  convert::RgbImage image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.set(x, y, {static_cast<uint8_t>(127 + 120 * std::sin(x * 0.05 + y * 0.02)),
                       static_cast<uint8_t>(127 + 120 * std::sin(y * 0.07)),
                       static_cast<uint8_t>(127 + 120 * std::cos((x - y) * 0.03))});
  return image;
}

void PagePicture(benchmark::State& state) {
  const convert::RgbImage image = smooth(300, 200);
  const auto dither = static_cast<convert::Dither>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(convert::convert_page_picture(image, 20, 20, 302, 201, dither));
  // Items are source pixels, so the reported rate is pixels per second of the input and not of the
  // 302x201 target.
  state.SetItemsProcessed(state.iterations() * 300 * 200);
  state.SetLabel(convert::dither_name(dither));
}
// Each Arg reaches the benchmark as state.range(0), which is cast to a Dither value, so the three
// runs differ in dithering alone.
BENCHMARK(PagePicture)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void Photo(benchmark::State& state) {
  const convert::RgbImage image = smooth(320, 200);
  for (auto _ : state)
    benchmark::DoNotOptimize(convert::convert_photo(image, convert::PhotoScaling::kFitScreen, convert::Dither::kDiffusion));
  state.SetItemsProcessed(state.iterations() * 320 * 200);
}
BENCHMARK(Photo)->Unit(benchmark::kMillisecond);

void Markup(benchmark::State& state) {
  std::string text;
  // The shift binds before the comparison, so paragraphs are added until the text holds at least 1
  // MiB. It may overshoot by part of a paragraph, which is why the byte count below uses
  // text.size().
  while (text.size() < 1 << 20)
    text += "A paragraph with {ink red}some colour{/ink} and {font 1}another font{/font}. It goes on\n"
            "over a second line, and ends here.\n\n";
  for (auto _ : state) benchmark::DoNotOptimize(convert::convert_markup(text, "bench.txt", {2, {}}));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(Markup)->Unit(benchmark::kMillisecond);

}  // namespace
