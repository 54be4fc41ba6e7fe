// Text output with a real screen font: what a page of text costs. A page of
// the text reader is about 30 lines of 10 words; every word is measured and
// then drawn, followed by a space.
#include <benchmark/benchmark.h>

#include "platform/fonts.h"
#include "platform/graphics.h"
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

void BM_MeasureAndDrawPage(benchmark::State& state) {
  if (!ready(state)) return;
  set_color(15);
  for (auto _ : state) {
    for (int line = 0; line < 30; ++line) {
      move_to(0, line * 13);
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
BENCHMARK(BM_MeasureAndDrawPage);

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

}  // namespace
