#include "window/photo_pairs.h"

#include <fstream>
#include <vector>

#include "window/call_counter.h"
#include "window/programs.h"

namespace {

constexpr int kPairs = 40;
constexpr int kRounds = 5;
constexpr int kCountedPairs = 10;
// The demo's gallery (section 4) and its photo's thumbnail.
constexpr const char* kGalleryKey = "4";
constexpr const char* kThumbnail = "460 350";
// Long enough for the window to present what was drawn.
constexpr int kShownMs = 40;

std::string write_script(const std::string& scratch, int pairs) {
  const std::string path = scratch + "/pairs-" + std::to_string(pairs) + ".script";
  std::ofstream script(path);
  script << "key " << kGalleryKey << "\nwait 300\n";
  for (int i = 0; i < pairs; ++i)
    script << "move " << kThumbnail << "\ndown\nup\nwait " << kShownMs << "\nkey x\nwait "
           << kShownMs << "\n";
  script << "wait 300\nquit\n";
  return path;
}

EnvironmentChanges settings(const std::string& scratch, const std::string& script,
                            const char* video) {
  return {{"QUIRE_VIDEO", video},      {"QUIRE_SCRIPT", script},
          {"QUIRE_HOLD_MS", "0"},      {"QUIRE_NO_DIALOG", "1"},
          {"QUIRE_SCALE", std::nullopt}, {"QUIRE_SCALING", std::nullopt},
          {"QUIRE_FULLSCREEN", std::nullopt},
          {"XDG_CONFIG_HOME", scratch + "/config"}};
}

}  // namespace

PhotoPairFigures measure_photo_pairs(const std::string& reader, const std::string& scratch) {
  PhotoPairFigures figures;
  figures.pairs = kPairs;
  const std::string many = write_script(scratch, kPairs), none = write_script(scratch, 0);
  std::vector<double> window_ms, headless_ms;
  for (int round = 0; round < kRounds; ++round) {
    for (const char* video : {"window", "headless"}) {
      // The order turns with each round, so a slow spell falls on both runs.
      const bool many_first = round % 2 == 0;
      const double first = cpu_ms_of_run({reader}, settings(scratch, many_first ? many : none, video));
      const double second = cpu_ms_of_run({reader}, settings(scratch, many_first ? none : many, video));
      if (first < 0 || second < 0) {
        figures.failed_runs += (first < 0) + (second < 0);
        continue;
      }
      const double per_pair = (many_first ? first - second : second - first) / kPairs;
      (video[0] == 'w' ? window_ms : headless_ms).push_back(per_pair);
    }
  }
  figures.rounds = static_cast<int>(window_ms.size());
  if (!window_ms.empty()) figures.window_ms = median(window_ms);
  if (!headless_ms.empty()) figures.headless_ms = median(headless_ms);

  CallCounter counter(reader, {"SDL_CreateTexture", "SDL_CreateRenderer"});
  figures.count_problem = counter.problem();
  if (!figures.count_problem.empty()) return figures;
  const std::vector<uint64_t> before = counter.calls();
  const bool base_ran = cpu_ms_of_run({reader}, settings(scratch, none, "window")) >= 0;
  const std::vector<uint64_t> base = counter.calls();
  const bool pairs_ran =
      cpu_ms_of_run({reader}, settings(scratch, write_script(scratch, kCountedPairs), "window")) >= 0;
  const std::vector<uint64_t> after = counter.calls();
  if (!base_ran || !pairs_ran) {
    ++figures.failed_runs;
    figures.count_problem = "a counted run failed";
    return figures;
  }
  const double switches = 2.0 * kCountedPairs;
  auto per_switch = [&](size_t i) {
    const double with_pairs = static_cast<double>(after[i] - base[i]);
    const double without = static_cast<double>(base[i] - before[i]);
    return (with_pairs - without) / switches;
  };
  figures.textures_per_switch = per_switch(0);
  figures.renderers_per_switch = per_switch(1);
  return figures;
}
