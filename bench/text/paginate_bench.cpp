// Indexing speed of the paginator over a 5 MB text in a real font, and the
// time to draw one page of it in the text reader.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "container/issue_data.h"
#include "host/headless/headless_host.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/video.h"
#include "text/large_text.h"
#include "text/paginator.h"
#include "text/text_reader.h"

namespace {

// Both benchmarks share one Setup, which writes a generated text to a temporary program file and
// selects the font through issue_header. One times paginate_text over the whole text; the other
// paginates once, opens the reader and times only show_text_page.
constexpr size_t kTextSize = 5 << 20;

struct Setup {
  HeadlessHost host{{}};
  uint32_t offset = 64;
  uint32_t size = kTextSize;
  std::string path;

  Setup() {
    set_host(&host);
    set_video_mode(kMode640x480);
    path = (std::filesystem::temp_directory_path() / "quire-paginate-bench-XXXXXX").string();
    // mkstemp replaces the X's in path with a unique name and creates the file; its descriptor is
    // closed at once because fopen reopens it by name.
    close(mkstemp(path.data()));
    std::string contents(offset, 'x');
    contents += large_text(size, 0);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(contents.data(), 1, contents.size(), file);
    std::fclose(file);
    program_path = path;
    register_fonts(QUIRE_WINE_FONTS_DIR "/sserife.fon");
    issue_header.font_count = 1;
    std::snprintf(issue_header.font_options[0], kFontOptionsLength, "t'MS Sans Serif' h13");
  }
  ~Setup() { std::remove(path.c_str()); }
};

// Built on the first call, so the 5 MB text is generated once, outside the timed loops; the file
// is removed at exit.
Setup& setup() {
  static Setup s;
  return s;
}

void BM_PaginateText(benchmark::State& state) {
  Setup& s = setup();
  int32_t pages = 0;
  for (auto _ : state) {
    pages = paginate_text(s.offset, s.size);
    // Each pass deletes its own spill file, and that deletion is timed too.
    delete_file(text_state.spill_name);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * s.size);
  state.counters["pages"] = pages;
}
BENCHMARK(BM_PaginateText)->Unit(benchmark::kMillisecond);

void BM_ShowTextPage(benchmark::State& state) {
  Setup& s = setup();
  const int32_t pages = paginate_text(s.offset, s.size);
  open_text_reader(s.offset, s.size);
  int32_t k = 0;
  for (auto _ : state) {
    show_text_page(k);
    // Steps through the pages in order and wraps: with 3 pages, k runs 0, 1, 2, 0.
    k = (k + 1) % pages;
  }
  delete_file(text_state.spill_name);
}
BENCHMARK(BM_ShowTextPage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
