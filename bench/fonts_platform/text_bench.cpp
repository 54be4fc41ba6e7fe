// Text output with a real screen font: what a page of text costs. A page of
// the text reader is about 30 lines of 10 words; every word is measured and
// then drawn, followed by a space. The same with a vector font: the Hershey
// complex script, compiled as quire-bind compiles it, at two sizes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "convert/hershey.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/video.h"

namespace {

const char* const kWords[] = {"The", "reader", "draws", "every", "word", "of", "a",
                              "page", "with", "its", "font,", "letter", "by", "letter."};
constexpr int kWordCount = sizeof kWords / sizeof kWords[0];

bool ready(benchmark::State& state) {
  set_video_mode(kMode640x480);
  unregister_fonts();
  if (register_fonts(QUIRE_WINE_FONTS_DIR "/sserife.fon") < 0 || set_font("t'helv' b h13") < 0) {
    state.SkipWithError("fonts-wine's sserife.fon is needed");
    return false;
  }
  return true;
}

// The Hershey script as a vector .FON in a temporary file, made once.
const char* vector_font_file() {
  static std::string name = [] {
    const std::string path = QUIRE_HERSHEY_FONTS_DIR "/scriptc.jhf";
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    char temp[kTempNameCapacity];
    OwnedFile file;
    if (text.empty() || make_temp_file(temp, sizeof temp, &file) != TempFileMade::kMade) return std::string();
    const std::vector<uint8_t> fon = convert::stroke_font_library(convert::parse_hershey(text, path), "Script", path);
    std::fwrite(fon.data(), 1, fon.size(), file.get());
    file.reset();
    std::atexit([] { delete_file(name.c_str()); });
    return std::string(temp);
  }();
  return name.c_str();
}

bool vector_ready(benchmark::State& state, const char* options) {
  set_video_mode(kMode640x480);
  unregister_fonts();
  if (register_fonts(vector_font_file()) < 0 || set_font(options) < 0) {
    state.SkipWithError("hershey-fonts-data's scriptc.jhf is needed");
    return false;
  }
  return true;
}

void draw_page(benchmark::State& state, int pitch) {
  set_color(15);
  for (auto _ : state) {
    for (int line = 0; line < 30; ++line) {
      move_to(0, line * pitch);
      for (int w = 0; w < 10; ++w) {
        const char* word = kWords[(line * 10 + w) % kWordCount];
        benchmark::DoNotOptimize(text_width(word));
        out_text(word);
        out_text(" ");
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * 300);
}

void BM_MeasureAndDrawPage(benchmark::State& state) {
  if (ready(state)) draw_page(state, 13);
}
BENCHMARK(BM_MeasureAndDrawPage);

// A vector font 13 pixels high (text size) and 30 high (title size).
void BM_MeasureAndDrawVectorPage(benchmark::State& state) {
  const std::string options = "t'script' h" + std::to_string(state.range(0));
  if (vector_ready(state, options.c_str())) draw_page(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_MeasureAndDrawVectorPage)->Arg(13)->Arg(30);

void BM_TextWidth(benchmark::State& state) {
  if (!ready(state)) return;
  for (auto _ : state)
    for (const char* word : kWords) benchmark::DoNotOptimize(text_width(word));
  state.SetItemsProcessed(state.iterations() * kWordCount);
}
BENCHMARK(BM_TextWidth);

void BM_SetFont(benchmark::State& state) {
  if (!ready(state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(set_font("t'helv' b h11"));
}
BENCHMARK(BM_SetFont);

// Choosing a vector font reads, decodes and scales every glyph.
void BM_SetVectorFont(benchmark::State& state) {
  if (!vector_ready(state, "t'script' h30")) return;
  for (auto _ : state) benchmark::DoNotOptimize(set_font("t'script' h30 w20"));
}
BENCHMARK(BM_SetVectorFont);

}  // namespace
