// The window's two benchmark rows, measured under a private X server:
// opening and closing a photo (CPU per pair against headless, textures and
// renderers made per mode switch) and the reader left waiting for input
// (CPU and wake-ups, and how soon keys, clicks and window events are still
// answered). Prints the figures, then one "target |" line per row.
//
//   window_bench [READER]   starts its own Xvfb through xvfb-run; the demo
//                           issue is bound onto READER (default: the
//                           build's quire), which must keep its symbols
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "window/answers.h"
#include "window/idle_reader.h"
#include "window/photo_pairs.h"
#include "window/programs.h"
#include "window/x_server.h"

namespace {

// The targets are also written out as text in the print_target calls of main, so a new value here
// has to be changed there as well.
constexpr double kPairTargetMs = 2.0;
constexpr double kIdleCpuTargetPercent = 0.3;
constexpr double kWakeupsTarget = 20;
// One frame at the refresh rate the window assumes when the display gives none.
constexpr double kFrameMs = 1000.0 / 60;
// Marks the second pass through main. It is set before the exec and inherited through xvfb-run,
// which keeps the program from starting X servers without end.
constexpr const char* kInside = "QUIRE_WINDOW_BENCH_INSIDE";

void print_target(const char* what, const std::string& figure, const char* target, bool met) {
  std::printf("target | %-30s | %-48s | %-12s | %s\n", what, figure.c_str(), target,
              met ? "met" : "NOT MET");
}

// The pattern may use up to three floating-point conversions; arguments it does not use are
// ignored. Text beyond 199 characters is cut off.
std::string format(const char* pattern, double a, double b = 0, double c = 0) {
  char text[200];
  std::snprintf(text, sizeof text, pattern, a, b, c);
  return text;
}

// Gives 0 for an empty list, so a kind of input without any answers does not raise the slowest
// time. The idle row therefore also asks for an empty answers.problem.
double largest(const std::vector<double>& figures) {
  double most = 0;
  for (double f : figures) most = f > most ? f : most;
  return most;
}

void print_answers(const char* what, const std::vector<double>& ms) {
  std::printf("  %-7s median %.1f ms, longest %.1f ms (%zu tries)\n", what, median(ms),
              largest(ms), ms.size());
}

void print_pair_cost(const char* what, const PairCost& cost) {
  std::printf("  %-16s %6.2f ms (%.2f ms)\n", what, cost.all_ms, cost.main_thread_ms);
}

void print_last_lines(const std::string& path, size_t count) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // With 8 lines and a count of 5 this starts at index 3. The comparison comes first because the
  // sizes are unsigned, and 3 - 5 would wrap to a huge index.
  for (size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
    std::printf("    %s\n", lines[i].c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv(kInside)) {
    setenv(kInside, "1", 1);
    // On success this call does not return: xvfb-run starts this same program again with the
    // variable set. Without a READER argument the first null pointer already ends the argument
    // list.
    execlp("xvfb-run", "xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -nolisten tcp", argv[0],
           argc > 1 ? argv[1] : static_cast<char*>(nullptr), static_cast<char*>(nullptr));
    // Reached only when the exec failed. The status is still 0, so a caller has to read the output
    // to learn that nothing was measured.
    std::printf("window benchmarks: cannot run xvfb-run\n");
    return 0;
  }
  XServer x;
  std::string pattern = (std::filesystem::temp_directory_path() / "quire-window-bench-XXXXXX").string();
  // mkdtemp replaces the X's in place, so from here on the pattern holds the name of the folder it
  // made.
  if (!x.ok() || !mkdtemp(pattern.data())) {
    std::printf("window benchmarks: no X server or no scratch folder\n");
    return 1;
  }
  const std::string scratch = pattern;
  // The demo issue bound onto the reader that still has its symbols, so
  // that its calls can be counted.
  const std::string reader = scratch + "/quire-demo";
  const std::string bound_onto = argc > 1 ? argv[1] : QUIRE_READER;
  // The demo is taken apart into its parts and built again onto the chosen reader. The second step
  // reads the issue.toml that the first one wrote, so the order matters and a failure of either
  // ends the run.
  if (!run_quietly({QUIRE_BIND, "unbind", QUIRE_DEMO, "-o", scratch + "/parts"}) ||
      !run_quietly({QUIRE_BIND, "build", scratch + "/parts/issue.toml", "-o", reader, "--reader",
                    bound_onto})) {
    std::printf("window benchmarks: cannot bind the demo issue\n");
    return 1;
  }

  const std::string errors = scratch + "/errors.txt";
  // Set before the first measurement, so that print_last_lines has the failed runs' messages to
  // show.
  set_errors_file(errors);

  const PhotoPairFigures photo = measure_photo_pairs(reader, scratch);
  std::printf("window: photo open and close, %d pairs, median of %d rounds\n", photo.pairs,
              photo.rounds);
  std::printf("  CPU per pair, all threads (the reader's own thread):\n");
  print_pair_cost("window 1280x960", photo.window);
  print_pair_cost("window 640x480", photo.small_window);
  print_pair_cost("headless", photo.headless);
  const bool counted = photo.count_problem.empty();
  if (counted)
    std::printf("  made per mode switch: %.2f textures, %.2f renderers; %.1f frames presented a pair\n",
                photo.textures_per_switch, photo.renderers_per_switch, photo.presents_per_pair);
  else
    std::printf("  textures and renderers not counted: %s\n", photo.count_problem.c_str());

  const IdleFigures idle = measure_idle(x, reader, scratch);
  std::printf("window: idle reader on the demo's first page, %d s, %d threads\n", idle.seconds,
              idle.threads);
  std::printf("  %.3f %% of one core, %.1f wake-ups a second\n", idle.cpu_percent,
              idle.wakeups_per_second);
  const AnswerFigures answers = measure_answers(x, WINDOW_PROBE, scratch);
  std::printf("  answers after %d ms alone (one frame: %.1f ms):\n", answers.idle_ms, kFrameMs);
  print_answers("key", answers.key_ms);
  print_answers("click", answers.click_ms);
  print_answers("resize", answers.resize_ms);
  if (!answers.problem.empty()) std::printf("  %s\n", answers.problem.c_str());
  if (photo.failed_runs > 0) {
    std::printf("  %d runs of the reader failed; what they said last:\n", photo.failed_runs);
    print_last_lines(errors, 5);
  }
  // Deletes the bound reader and the errors file too, so it has to follow the last measurement and
  // the printing of the errors.
  run_quietly({"rm", "-rf", scratch});

  // The figures are -1 when nothing was counted, which would pass as <= 0; testing counted first
  // keeps that from meeting the target.
  const bool made_none =
      counted && photo.textures_per_switch <= 0 && photo.renderers_per_switch <= 0;
  const std::string made = counted ? format(", %.1f textures a switch", photo.textures_per_switch)
                                   : std::string(", textures not counted");
  // The row needs both a cost within the target and no textures or renderers made. A cost of -1
  // stands for no measurement, so the >= 0 test keeps it from being taken for a very cheap pair.
  print_target("window: photo open and close",
               format("%.2f ms a pair (headless %.2f ms)", photo.window.all_ms,
                      photo.headless.all_ms) +
                   made,
               "<= 2 ms, 0",
               photo.window.all_ms >= 0 && photo.window.all_ms <= kPairTargetMs && made_none);
  // The single longest answer decides, not the median: one answer of 17 ms among many quick ones
  // misses the frame of about 16.7 ms.
  const double slowest = std::max({largest(answers.key_ms), largest(answers.click_ms),
                                   largest(answers.resize_ms)});
  print_target("window: idle",
               format("%.3f %% CPU, %.1f wake-ups/s, answers <= %.1f ms", idle.cpu_percent,
                      idle.wakeups_per_second, slowest),
               "< 0.3 %, 20/s", idle.cpu_percent >= 0 &&
                   idle.cpu_percent < kIdleCpuTargetPercent &&
                   idle.wakeups_per_second < kWakeupsTarget && answers.problem.empty() &&
                   slowest <= kFrameMs);
  return 0;
}
