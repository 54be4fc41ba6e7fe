// How fast pictures decode and reach the screen, against giflib and wuffs
// on the same bytes in the same run, and the targets those figures are held
// to. Every decoder's indexes are checked against giflib's before anything
// is timed.
//
//   decode  every image of the file, from memory into indexes
//   photo   show_photo: the file read from the program file, decoded,
//           its colours mapped and rows written into the 320x200 screen;
//           against quire's decoder alone on the same file
//   page    show_picture into a 622x462 page rectangle at (0, 0), the
//           planar rows of the 640x480 screen; against the decoder alone
//
// Usage: picture_targets_bench [--corpus DIR] [--rounds N]
//        picture_targets_bench --only quire|giflib|wuffs|photo|page FILE RUNS
// The second form runs one contender on one file and times nothing, for
// instruction counts: valgrind --tool=callgrind --toggle-collect=decode_gif_with_quire ...
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench_pictures.h"
#include "container/issue_data.h"
#include "gif_contenders.h"
#include "host/headless/headless_host.h"
#include "interleaved_timing.h"
#include "pictures/display.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/video.h"
#include "wuffs_peer.h"

namespace {

constexpr uint32_t kLead = 64;  // where the GIF starts in the program file
constexpr double kSampleSeconds = 0.004;

// The targets, by the kind of picture (told by its name). They hold for the
// corpus of real pictures; the generated ones are shown beside them only.
struct PictureKind {
  const char* label;
  std::vector<const char*> prefixes;
  double giflib_target;  // at most this much of giflib's time
};
const std::vector<PictureKind> kKinds = {
    {"256-colour photos", {"photo-", "bind-photo-"}, 0.25},
    // quire-bind's page pictures are 16 colours with each dither; "none"
    // leaves a photograph in flat patches, but a photograph all the same.
    {"16 colours, dithered", {"dither16-", "bind-page-"}, 0.12},
    {"flat pictures", {"flat-", "screen-"}, 0.05},
};
constexpr double kWuffsTarget = 1.00;
constexpr double kScreenTarget = 1.3;

const PictureKind* kind_of(const std::string& name) {
  for (const PictureKind& kind : kKinds)
    for (const char* prefix : kind.prefixes)
      if (name.rfind(prefix, 0) == 0) return &kind;
  return nullptr;
}

bool is_photo(const std::string& name) {
  return name.rfind("bind-photo-", 0) == 0 ||
         (name.rfind("photo-", 0) == 0 && name.find("320x200") != std::string::npos);
}
bool is_page(const std::string& name) { return name.rfind("bind-page-", 0) == 0; }

struct Entry {
  BenchGif gif;
  GifShape shape;
  std::vector<uint8_t> out;
};

std::string write_program_file(const BenchGif& gif) {
  char name[kTempNameCapacity];
  OwnedFile file;
  make_temp_file_or_fail(name, sizeof name, &file);
  const std::vector<uint8_t> lead(kLead, 0);
  std::fwrite(lead.data(), 1, lead.size(), file.get());
  std::fwrite(gif.bytes.data(), 1, gif.bytes.size(), file.get());
  return name;
}

void show_as_photo(const Entry& e) { show_photo(kLead, static_cast<uint32_t>(e.gif.bytes.size())); }

void show_in_page(const Entry& e) {
  show_picture(kLead, static_cast<uint32_t>(e.gif.bytes.size()), kPlacePage, 0, 0, 622, 462);
}

void decode(const Entry& e, int64_t (*decoder)(const std::vector<uint8_t>&, uint8_t*, int64_t)) {
  auto& out = const_cast<std::vector<uint8_t>&>(e.out);
  decoder(e.gif.bytes, out.data(), static_cast<int64_t>(out.size()));
}

// Every decoder's indexes against giflib's; false, with the reason printed,
// on any difference.
bool check_against_giflib(Entry& e) {
  std::vector<uint8_t> want(e.out.size()), have(e.out.size());
  const int64_t n = decode_gif_with_giflib(e.gif.bytes, want.data(), static_cast<int64_t>(want.size()));
  if (n != e.shape.pixels) {
    std::printf("%s: giflib gives %lld of %lld pixels\n", e.gif.name.c_str(), static_cast<long long>(n),
                static_cast<long long>(e.shape.pixels));
    return false;
  }
  if (decode_gif_with_quire(e.gif.bytes, have.data(), n) != n || have != want) {
    std::printf("%s: quire's indexes differ from giflib's\n", e.gif.name.c_str());
    return false;
  }
  if (kWuffsPeer) {
    std::fill(have.begin(), have.end(), 0);
    if (!e.shape.plain) {
      std::printf("%s: not one plain image, which wuffs would compose otherwise\n", e.gif.name.c_str());
      return false;
    }
    if (decode_gif_with_wuffs(e.gif.bytes, have.data(), n) != n || have != want) {
      std::printf("%s: wuffs' indexes differ from giflib's\n", e.gif.name.c_str());
      return false;
    }
  }
  return true;
}

void print_target(const char* what, const std::string& figure, const std::string& target, bool met) {
  std::printf("target | %-30s | %-48s | %-12s | %s\n", what, figure.c_str(), target.c_str(),
              met ? "met" : "NOT MET");
}

std::string format(const char* pattern, double a, const std::string& s = "") {
  char text[200];
  std::snprintf(text, sizeof text, pattern, a, s.c_str());
  return text;
}

int only(const std::vector<Entry>& entries, const std::string& contender, const std::string& file, int runs) {
  for (const Entry& e : entries) {
    if (e.gif.name != file) continue;
    const std::string path = write_program_file(e.gif);
    program_path = path;
    set_video_mode(kMode640x480);
    for (int i = 0; i < runs; ++i) {
      if (contender == "quire") decode(e, decode_gif_with_quire);
      else if (contender == "giflib") decode(e, decode_gif_with_giflib);
      else if (contender == "wuffs") decode(e, decode_gif_with_wuffs);
      else if (contender == "photo") show_as_photo(e);
      else if (contender == "page") show_in_page(e);
    }
    delete_file(path.c_str());
    return 0;
  }
  std::printf("no picture named %s\n", file.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string corpus = QUIRE_GIF_CORPUS_DIR;
  int rounds = 21;
  std::vector<std::string> only_args;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--corpus" && i + 1 < argc) corpus = argv[++i];
    else if (a == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else if (a == "--only" && i + 3 < argc) only_args = {argv[i + 1], argv[i + 2], argv[i + 3]}, i += 3;
    else {
      std::printf("usage: %s [--corpus DIR] [--rounds N] | --only CONTENDER FILE RUNS\n", argv[0]);
      return 2;
    }
  }

  HeadlessHost host({});
  set_host(&host);
  std::vector<Entry> entries;
  std::vector<BenchGif> gifs;
  if (std::FILE* probe = std::fopen(corpus.c_str(), "r")) {
    std::fclose(probe);
    gifs = corpus_gifs(corpus);
  }
  if (gifs.empty()) {
    std::printf("no corpus in %s: scripts/make-gif-corpus.sh BUILD %s makes it\n", corpus.c_str(), corpus.c_str());
    return 1;
  }
  // The generated pictures take long to make under valgrind: only when
  // asked for there.
  if (only_args.empty() || only_args[1].rfind("generated-", 0) == 0)
    for (BenchGif& g : generated_gifs()) gifs.push_back(std::move(g));
  if (!only_args.empty())
    std::erase_if(gifs, [&](const BenchGif& g) { return g.name != only_args[1]; });
  for (BenchGif& g : gifs) {
    Entry e{std::move(g), {}, {}};
    if (!gif_shape(e.gif.bytes, &e.shape)) {
      std::printf("%s: giflib refuses it\n", e.gif.name.c_str());
      return 1;
    }
    e.out.resize(static_cast<size_t>(e.shape.pixels));
    entries.push_back(std::move(e));
  }
  if (!only_args.empty()) {
    const int status = only(entries, only_args[0], only_args[1], std::atoi(only_args[2].c_str()));
    set_host(nullptr);
    return status;
  }

  for (Entry& e : entries)
    if (!check_against_giflib(e)) return 1;
  std::printf("Every file's indexes: quire and%s giflib agree.\n\n", kWuffsPeer ? " wuffs and" : "");

  // Decoding.
  std::printf("Decoding every image from memory into indexes: median of %d interleaved rounds\n", rounds);
  std::printf("%-30s %9s %9s %9s | %8s %8s %8s %6s\n", "picture", "quire us", "wuffs us", "giflib us",
              "q/giflib", "w/giflib", "q/wuffs", "spread");
  double worst_wuffs = 0;
  std::string worst_wuffs_name;
  std::vector<double> worst_giflib(kKinds.size(), 0);
  std::vector<std::string> worst_giflib_name(kKinds.size());
  for (const Entry& e : entries) {
    InterleavedTiming timing;
    const int quire = timing.add("quire", [&e] { decode(e, decode_gif_with_quire); });
    const int giflib = timing.add("giflib", [&e] { decode(e, decode_gif_with_giflib); });
    const int wuffs = kWuffsPeer ? timing.add("wuffs", [&e] { decode(e, decode_gif_with_wuffs); }) : -1;
    timing.measure(rounds, kSampleSeconds);
    const double q_giflib = timing.median_ratio(quire, giflib);
    // The targets hold for the real pictures; generated ones are shown only.
    const bool real = e.gif.name.rfind("generated-", 0) != 0;
    std::printf("%-30s %9.1f", e.gif.name.c_str(), timing.median_seconds(quire) * 1e6);
    if (wuffs >= 0) {
      const double q_wuffs = timing.median_ratio(quire, wuffs);
      std::printf(" %9.1f %9.1f | %8.3f %8.3f %8.3f %5.0f%%\n", timing.median_seconds(wuffs) * 1e6,
                  timing.median_seconds(giflib) * 1e6, q_giflib, timing.median_ratio(wuffs, giflib), q_wuffs,
                  100 * timing.ratio_spread(quire, wuffs));
      if (real && q_wuffs > worst_wuffs) worst_wuffs = q_wuffs, worst_wuffs_name = e.gif.name;
    } else {
      std::printf(" %9s %9.1f | %8.3f %8s %8s %5.0f%%\n", "-", timing.median_seconds(giflib) * 1e6, q_giflib, "-",
                  "-", 100 * timing.ratio_spread(quire, giflib));
    }
    if (const PictureKind* kind = kind_of(e.gif.name)) {
      const auto k = static_cast<size_t>(kind - kKinds.data());
      if (q_giflib > worst_giflib[k]) worst_giflib[k] = q_giflib, worst_giflib_name[k] = e.gif.name;
    }
  }

  // Onto the screen.
  std::printf("\nOnto the screen, against the decoder alone on the same file: median of %d rounds\n", rounds);
  std::printf("%-30s %-6s %9s %9s %7s %6s\n", "picture", "screen", "screen us", "decode us", "ratio", "spread");
  double worst_photo = 0, worst_page = 0;
  std::string worst_photo_name, worst_page_name;
  for (const Entry& e : entries) {
    const bool photo = is_photo(e.gif.name);
    if (!photo && !is_page(e.gif.name)) continue;
    const std::string path = write_program_file(e.gif);
    program_path = path;
    set_video_mode(kMode640x480);
    InterleavedTiming timing;
    // A photo switches to its mode each time, as the reader's does; a page
    // picture goes onto the page screen as it stands.
    const int screen = timing.add("screen", [&e, photo] { photo ? show_as_photo(e) : show_in_page(e); });
    const int alone = timing.add("decode", [&e] { decode(e, decode_gif_with_quire); });
    timing.measure(rounds, kSampleSeconds);
    const double ratio = timing.median_ratio(screen, alone);
    std::printf("%-30s %-6s %9.1f %9.1f %6.2fx %5.0f%%\n", e.gif.name.c_str(), photo ? "photo" : "page",
                timing.median_seconds(screen) * 1e6, timing.median_seconds(alone) * 1e6, ratio,
                100 * timing.ratio_spread(screen, alone));
    double& worst = photo ? worst_photo : worst_page;
    if (ratio > worst) worst = ratio, (photo ? worst_photo_name : worst_page_name) = e.gif.name;
    delete_file(path.c_str());
  }

  std::printf("\n");
  if (kWuffsPeer)
    print_target("decoder vs wuffs", format("%.2fx wuffs' time at worst (%s)", worst_wuffs, worst_wuffs_name),
                 "<= 1.00x", worst_wuffs <= kWuffsTarget);
  else
    std::printf("target | %-30s | %-48s | %-12s | %s\n", "decoder vs wuffs", "(built without the wuffs peer)",
                "<= 1.00x", "not measured");
  for (size_t k = 0; k < kKinds.size(); ++k)
    print_target(("giflib, " + std::string(kKinds[k].label)).c_str(),
                 format("%.3fx giflib's time at worst (%s)", worst_giflib[k], worst_giflib_name[k]),
                 format("<= %.2fx", kKinds[k].giflib_target), worst_giflib[k] <= kKinds[k].giflib_target);
  print_target("photo on screen", format("%.2fx the decoder at worst (%s)", worst_photo, worst_photo_name),
               "<= 1.3x", worst_photo <= kScreenTarget);
  print_target("page picture on screen", format("%.2fx the decoder at worst (%s)", worst_page, worst_page_name),
               "<= 1.3x", worst_page <= kScreenTarget);
  set_host(nullptr);
  delete_temp_files();
  return 0;
}
