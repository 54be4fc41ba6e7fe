// Decoding speed of the reader's GIF path beside giflib's on the same data
// in the same run: output pixels per second, the median of 9 rounds.
//
//   decode  the LZW decoder alone on the first image's data, in memory;
//           giflib opens the same bytes from memory and reads every line
//   page    the whole picture from the program file into a 400x300 page
//           rectangle (planar row writer); giflib's lines go through the
//           same row writer
//   photo   the same full screen in 320x200 (pixel row writer)
//
// Pixels are counted as decoded, so where a small picture is enlarged the
// drawing (the same for both) outweighs the decoding in the last two.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "bench_pictures.h"
#include "container/issue_data.h"
#include "host/headless/headless_host.h"
#include "pictures/display.h"
#include "pictures/gif_decoder.h"
#include "pictures/gif_loader.h"
#include "pictures/palette.h"
#include "pictures/row_writer.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/video.h"

namespace {

constexpr int kRounds = 9;
constexpr uint32_t kLead = 64;  // where the GIF starts in the program file

int16_t discard_row(const uint8_t*, int16_t) { return 1; }

int16_t decode_ours(const BenchPicture& p) {
  gif_decoder_start(p.width, p.min_code_size);
  for (const auto& block : p.sub_blocks)
    if (gif_decoder_feed(static_cast<int>(block.size()), block.data()) == kGifFeedEnded) break;
  return gif_decoder.row_position;
}

int read_file(GifFileType* gif, GifByteType* out, int length) {
  return static_cast<int>(std::fread(out, 1, static_cast<size_t>(length), static_cast<FILE*>(gif->UserData)));
}

GifPixelType line[65536];

// Walks a GIF with giflib, reading every line of the first image (or of all
// images) and handing each to `row` (nullptr: just read it).
template <typename Begin, typename Row>
void giflib_walk(GifFileType* gif, bool all_images, Begin begin, Row row) {
  GifRecordType type;
  bool first = true;
  while (DGifGetRecordType(gif, &type) == GIF_OK && type != TERMINATE_RECORD_TYPE) {
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif, &code, &ext) != GIF_OK) return;
      while (ext) {
        if (DGifGetExtensionNext(gif, &ext) != GIF_OK) return;
      }
    } else if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) != GIF_OK) return;
      const int width = gif->Image.Width, height = gif->Image.Height;
      begin(gif, first);
      first = false;
      for (int y = 0; y < height; ++y) {
        if (DGifGetLine(gif, line, width) != GIF_OK) return;
        row(line, width);
      }
      if (!all_images) return;
    }
  }
}

void decode_giflib(const BenchPicture& p) {
  GifMemoryInput in{&p.gif};
  int error = 0;
  GifFileType* gif = DGifOpen(&in, read_gif_memory, &error);
  giflib_walk(gif, false, [](GifFileType*, bool) {}, [](const GifPixelType* l, int) {
    benchmark::DoNotOptimize(l[0]);
  });
  DGifCloseFile(gif, &error);
}

// giflib's lines through the reader's colour mapping and row writer, the
// loader's steps done by hand.
void draw_giflib(bool photo) {
  FILE* file = std::fopen(program_path.c_str(), "rb");
  std::fseek(file, kLead, SEEK_SET);
  int error = 0;
  GifFileType* gif = DGifOpen(file, read_file, &error);
  picture_target.logical_height = static_cast<int16_t>(gif->SHeight);
  build_column_map(static_cast<int16_t>(gif->SWidth));
  giflib_walk(
      gif, true,
      [photo](GifFileType* g, bool) {
        if (photo) {
          set_video_mode(kMode320x200);
          set_viewport(0, 0, 318, 198);
        }
        const ColorMapObject* map = g->Image.ColorMap ? g->Image.ColorMap : g->SColorMap;
        for (int i = 0; map && i < map->ColorCount; ++i) {
          colour_table[3 * i] = map->Colors[i].Red;
          colour_table[3 * i + 1] = map->Colors[i].Green;
          colour_table[3 * i + 2] = map->Colors[i].Blue;
        }
        map_picture_colours(colour_table, &colour_map, photo ? kProgramRegisters : kKeepRegisters);
        row_placement_reset();
      },
      [](const GifPixelType* l, int width) { write_picture_row(l, static_cast<int16_t>(width)); });
  row_placement_reset();
  DGifCloseFile(gif, &error);
  std::fclose(file);
}

void set_page_target() {
  picture_target = PictureTarget{640, 400, kOutputPlanar, false, 100, 40, 399, 299};
}

std::string write_program_file(const BenchPicture& p) {
  char name[kTempNameCapacity];
  OwnedFile file;
  make_temp_file(name, sizeof name, &file);
  const std::vector<uint8_t> lead(kLead, 0);
  std::fwrite(lead.data(), 1, lead.size(), file.get());
  std::fwrite(p.gif.data(), 1, p.gif.size(), file.get());
  return name;
}

enum class Mode { kDecode, kPage, kPhoto };

void run(benchmark::State& state, const BenchPicture* p, Mode mode, bool ours) {
  const std::string path = write_program_file(*p);
  program_path = path;
  int64_t pixels = mode == Mode::kDecode ? p->first_image_pixels : p->all_pixels;
  set_video_mode(kMode640x480);
  for (auto _ : state) {
    switch (mode) {
      case Mode::kDecode:
        if (ours) {
          set_gif_row_sink(discard_row);
          benchmark::DoNotOptimize(decode_ours(*p));
          set_gif_row_sink(nullptr);
        } else {
          decode_giflib(*p);
        }
        break;
      case Mode::kPage:
        if (ours) {
          show_picture(kLead, static_cast<uint32_t>(p->gif.size()), kPlacePage, 100, 40, 400, 300);
        } else {
          set_page_target();
          draw_giflib(false);
        }
        break;
      case Mode::kPhoto:
        if (ours) {
          show_photo(kLead, static_cast<uint32_t>(p->gif.size()));
        } else {
          set_viewport(0, 0, 319, 199);
          reset_palette();
          picture_target = PictureTarget{319, 199, kMode320x200, true, 0, 0, 318, 198};
          draw_giflib(true);
        }
        break;
    }
    benchmark::ClobberMemory();
  }
  state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(pixels),
                                                  benchmark::Counter::kIsIterationInvariantRate);
  delete_file(path.c_str());
}

// Collects the medians for the table at the end; the console shows them too.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.aggregate_name == "median") medians[r.run_name.function_name] = r.counters.at("pixels/s");
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> medians;
};

const char* kModeNames[] = {"decode", "page", "photo"};

std::string bench_name(const BenchPicture& p, int mode, bool ours) {
  return std::string(kModeNames[mode]) + "/" + p.name + "/" + (ours ? "quire" : "giflib");
}

}  // namespace

int main(int argc, char** argv) {
  HeadlessHost host({});
  set_host(&host);

  std::vector<BenchPicture> pictures = testdata_pictures(1000);
  for (BenchPicture& p : generated_pictures()) pictures.push_back(std::move(p));
  for (const BenchPicture& p : pictures)
    for (int mode = 0; mode < 3; ++mode)
      for (bool ours : {true, false})
        benchmark::RegisterBenchmark(bench_name(p, mode, ours).c_str(), run, &p,
                                     static_cast<Mode>(mode), ours)
            ->Repetitions(kRounds)
            ->ReportAggregatesOnly(true)
            ->MinTime(0.02)
            ->Unit(benchmark::kMicrosecond);

  // Rounds of all benchmarks are interleaved at random, so that a slow spell
  // of the machine does not fall on one side of a comparison only.
  std::vector<char*> args(argv, argv + argc);
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int arg_count = static_cast<int>(args.size());
  benchmark::Initialize(&arg_count, args.data());
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nMedian output pixels per second (millions), %d rounds\n", kRounds);
  std::printf("%-58s %8s %8s %6s | %8s %8s %6s | %8s %8s %6s\n", "picture", "decode", "giflib", "x",
              "page", "giflib", "x", "photo", "giflib", "x");
  double worst[3] = {1e9, 1e9, 1e9};
  for (const BenchPicture& p : pictures) {
    std::printf("%-58s", p.name.c_str());
    for (int mode = 0; mode < 3; ++mode) {
      const auto a = reporter.medians.find(bench_name(p, mode, true));
      const auto b = reporter.medians.find(bench_name(p, mode, false));
      if (a == reporter.medians.end() || b == reporter.medians.end()) {
        std::printf(" %8s %8s %6s %s", "-", "-", "-", mode < 2 ? "|" : "");
        continue;
      }
      const double ratio = a->second / b->second;
      worst[mode] = std::min(worst[mode], ratio);
      std::printf(" %8.1f %8.1f %5.2fx %s", a->second / 1e6, b->second / 1e6, ratio, mode < 2 ? "|" : "");
    }
    std::printf("\n");
  }
  std::printf("lowest ratio: decode %.2fx, page %.2fx, photo %.2fx\n", worst[0], worst[1], worst[2]);
  set_host(nullptr);
  runtime_reset();
  return 0;
}
