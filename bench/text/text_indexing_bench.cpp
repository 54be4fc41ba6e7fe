// Indexing speed: paginate_text over a 50 MB text in a real screen font,
// with the spill file written, as the reader does it before the text reader
// opens. Two texts: the generated one of the text tests (short words,
// colour escapes, breaks) and a real one (the GPL's English, repeated).
// The figure is the median of the rounds, in MB/s, beside its target.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "container/issue_data.h"
#include "host/headless/headless_host.h"
#include "interleaved_timing.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/video.h"
#include "text/large_text.h"
#include "text/paginator.h"

namespace {

constexpr size_t kDefaultTextSize = 50u << 20;
constexpr uint32_t kLead = 64;  // where the text starts in the program file
constexpr double kTargetMegabytesPerSecond = 400;

std::string english_text(size_t size) {
  std::ifstream in("/usr/share/common-licenses/GPL-3", std::ios::binary);
  const std::string licence((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string text = {'\xFE', '\x01', '\x00'};
  while (!licence.empty() && text.size() < size) text += licence;
  text.resize(size);
  return text;
}

std::string write_program_file(const std::string& text) {
  char name[kTempNameCapacity];
  OwnedFile file;
  make_temp_file_or_fail(name, sizeof name, &file);
  const std::string lead(kLead, 'x');
  std::fwrite(lead.data(), 1, lead.size(), file.get());
  std::fwrite(text.data(), 1, text.size(), file.get());
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  // Usage: text_indexing_bench [ROUNDS [MEGABYTES [TEXT]]], TEXT generated
  // or English (both when not given).
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const size_t kTextSize = argc > 2 ? static_cast<size_t>(std::max(1, std::atoi(argv[2]))) << 20 : kDefaultTextSize;
  HeadlessHost host({});
  set_host(&host);
  set_video_mode(kMode640x480);
  if (register_fonts(QUIRE_WINE_FONTS_DIR "/sserife.fon") < 0) {
    std::printf("fonts-wine's sserife.fon is needed\n");
    return 1;
  }
  issue_header.font_count = 1;
  std::snprintf(issue_header.font_options[0], kFontOptionsLength, "t'MS Sans Serif' h13");

  struct Text {
    const char* name;
    std::string path;
    int32_t pages = 0;
  };
  std::vector<Text> texts = {{"generated", write_program_file(large_text(kTextSize, 0))},
                             {"English", write_program_file(english_text(kTextSize))}};
  if (argc > 3) std::erase_if(texts, [&](const Text& t) { return t.name != std::string(argv[3]); });
  InterleavedTiming timing;
  for (Text& t : texts)
    timing.add(t.name, [&t, kTextSize] {
      program_path = t.path;
      t.pages = paginate_text(kLead, kTextSize);
      delete_file(text_state.spill_name);
    });
  timing.measure(rounds, 0.0);

  std::printf("paginate_text over %zu MB in MS Sans Serif 13, median of %d rounds\n", kTextSize >> 20, rounds);
  double slowest = 1e18;
  const char* slowest_name = "";
  for (size_t k = 0; k < texts.size(); ++k) {
    const double rate = static_cast<double>(kTextSize) / 1e6 / timing.median_seconds(static_cast<int>(k));
    std::printf("%-10s %8.1f MB/s  %d pages\n", texts[k].name, rate, texts[k].pages);
    if (rate < slowest) slowest = rate, slowest_name = texts[k].name;
    delete_file(texts[k].path.c_str());
  }
  char figure[80];
  std::snprintf(figure, sizeof figure, "%.0f MB/s at the slowest (%s text)", slowest, slowest_name);
  std::printf("\ntarget | %-30s | %-48s | %-12s | %s\n", "text indexing", figure, ">= 400 MB/s",
              slowest >= kTargetMegabytesPerSecond ? "met" : "NOT MET");
  set_host(nullptr);
  delete_temp_files();
  return 0;
}
