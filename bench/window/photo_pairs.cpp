/*
 * Takes the cost of one photo pair by subtraction: runs of the same reader that differ in the
 * number of pairs share their start-up, which cancels out. write_script makes the input,
 * environment_for turns a Setting into variable changes, and cost_of_run plays one process to its
 * end before the next starts. After the timed rounds, two further runs in the first setting are
 * bracketed by readings of a CallCounter, so its counters cannot weigh on the timings. Failed runs
 * leave the affected figures at their negative defaults.
 */
#include "window/photo_pairs.h"

#include <fstream>
#include <optional>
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

// Even with no pairs the script presses the gallery key and waits twice, so that part cancels in
// the subtraction. The count is in the file name because scripts of different lengths are in use
// side by side. The stream closes on return, which puts the whole script on disk before a reader
// opens it.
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

struct Setting {
  const char* video;
  std::optional<std::string> scale;
  PairCost PhotoPairFigures::*figure;
};
constexpr int kSettings = 3;
const Setting kEverySetting[kSettings] = {
    {"window", std::nullopt, &PhotoPairFigures::window},
    {"window", "1", &PhotoPairFigures::small_window},
    {"headless", std::nullopt, &PhotoPairFigures::headless},
};

EnvironmentChanges environment_for(const std::string& scratch, const std::string& script,
                                   const Setting& setting) {
  return {{"QUIRE_VIDEO", setting.video},
          {"QUIRE_SCALE", setting.scale},
          {"QUIRE_SCRIPT", script},
          {"QUIRE_HOLD_MS", "0"},
          {"QUIRE_NO_DIALOG", "1"},
          {"QUIRE_SCALING", std::nullopt},
          {"QUIRE_FULLSCREEN", std::nullopt},
          // Each setting's window opens as set, never as another left it.
          {"XDG_CONFIG_HOME", scratch + "/config-" + setting.video + setting.scale.value_or("")}};
}

}  // namespace

PhotoPairFigures measure_photo_pairs(const std::string& reader, const std::string& scratch) {
  PhotoPairFigures figures;
  figures.pairs = kPairs;
  const std::string many = write_script(scratch, kPairs), none = write_script(scratch, 0);
  std::vector<double> all_ms[kSettings], main_ms[kSettings];
  for (int round = 0; round < kRounds; ++round) {
    for (int i = 0; i < kSettings; ++i) {
      // The order turns with each round, so a slow spell falls on every run.
      const Setting& setting = kEverySetting[(i + round) % kSettings];
      // Alternating which script goes first keeps a steady drift in machine speed from favouring
      // one side: it raises the difference in one round and lowers it in the next.
      const bool many_first = round % 2 == 0;
      const RunCost first =
          cost_of_run({reader}, environment_for(scratch, many_first ? many : none, setting));
      const RunCost second =
          cost_of_run({reader}, environment_for(scratch, many_first ? none : many, setting));
      // A difference needs both runs, so one failure drops this setting's round; the median is
      // then taken over the rounds left.
      if (first.all_ms < 0 || second.all_ms < 0) {
        figures.failed_runs += (first.all_ms < 0) + (second.all_ms < 0);
        continue;
      }
      const RunCost& with_pairs = many_first ? first : second;
      const RunCost& without = many_first ? second : first;
      // The loop's i is a place in the turned order, not in the table: in round 1, i = 0 runs
      // setting 1. The pointer difference gives the table index that the results are stored under.
      const int index = static_cast<int>(&setting - kEverySetting);
      all_ms[index].push_back((with_pairs.all_ms - without.all_ms) / kPairs);
      main_ms[index].push_back((with_pairs.main_thread_ms - without.main_thread_ms) / kPairs);
    }
  }
  figures.rounds = static_cast<int>(all_ms[0].size());
  // A setting without a good round keeps its -1, since median gives 0 for an empty list and that
  // would read as a pair that costs nothing.
  for (int i = 0; i < kSettings; ++i)
    if (!all_ms[i].empty())
      figures.*kEverySetting[i].figure = {median(all_ms[i]), median(main_ms[i])};

  CallCounter counter(reader, {"SDL_CreateTexture", "SDL_CreateRenderer", "SDL_RenderPresent"});
  figures.count_problem = counter.problem();
  if (!figures.count_problem.empty()) return figures;
  // Both counted runs open the photo once, so what the first photo makes
  // once is not taken for what every switch makes again.
  const std::vector<uint64_t> before = counter.calls();
  const std::string one = write_script(scratch, 1);
  const bool base_ran = cost_of_run({reader}, environment_for(scratch, one, kEverySetting[0])).all_ms >= 0;
  const std::vector<uint64_t> base = counter.calls();
  const std::string counted = write_script(scratch, 1 + kCountedPairs);
  const bool pairs_ran =
      cost_of_run({reader}, environment_for(scratch, counted, kEverySetting[0])).all_ms >= 0;
  const std::vector<uint64_t> after = counter.calls();
  if (!base_ran || !pairs_ran) {
    ++figures.failed_runs;
    figures.count_problem = "a counted run failed";
    return figures;
  }
  const double switches = 2.0 * kCountedPairs;
  // The readings are running totals, so each run's calls are the difference of two neighbours.
  // Converting before the last subtraction lets a negative result through. If the one-pair run
  // made 5 calls and the eleven-pair run 45, the ten extra pairs made 40, over 20 switches: 2 per
  // switch.
  auto per_switch = [&](size_t i) {
    const double with_pairs = static_cast<double>(after[i] - base[i]);
    const double without = static_cast<double>(base[i] - before[i]);
    return (with_pairs - without) / switches;
  };
  figures.textures_per_switch = per_switch(0);
  figures.renderers_per_switch = per_switch(1);
  figures.presents_per_pair = 2 * per_switch(2);
  return figures;
}
