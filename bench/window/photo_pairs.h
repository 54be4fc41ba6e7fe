// The photo row: what opening a photo of the demo issue from its gallery and
// closing it again costs the reader in a window, against the same headless.
// The real reader plays an input script of N such pairs, then one of none,
// in rounds that take every setting in turn; a pair's cost is the
// difference of the two runs' CPU time over N. Each screen stays a moment
// after it is drawn, so the window presents the photo and the page every
// time, as a person would see them.
#pragma once

#include <string>

struct PairCost {
  double all_ms = -1;          // all threads, median over rounds
  double main_thread_ms = -1;  // the reader's own thread
};

struct PhotoPairFigures {
  PairCost window;        // the window as it opens by default (640x480 at scale 2)
  PairCost small_window;  // 640x480 at scale 1, as the window tests open it
  PairCost headless;
  int pairs = 0, rounds = 0;
  int failed_runs = 0;  // ended with a status above 1 (their figures left out)
  // Textures and renderers made per mode switch in the window, from a run
  // with call counters; negative when they could not be counted.
  double textures_per_switch = -1, renderers_per_switch = -1;
  // Frames presented per pair, from the same run.
  double presents_per_pair = -1;
  std::string count_problem;
};

// `reader` is the demo issue bound onto a reader with its symbols; scripts
// and settings go into `scratch`.
PhotoPairFigures measure_photo_pairs(const std::string& reader, const std::string& scratch);
