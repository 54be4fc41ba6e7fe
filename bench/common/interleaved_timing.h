// Timing several ways of doing the same work on a shared, noisy machine:
// every contender runs in every round, one after another in an order that
// turns with each round, so a slow spell falls on all of them alike.
// Figures are medians over the rounds; ratios are the median of each
// round's own ratio.
#pragma once

#include <functional>
#include <string>
#include <vector>

class InterleavedTiming {
 public:
  // Adds a contender; returns its number for the figures below.
  int add(std::string name, std::function<void()> run);

  // Finds for each contender how many runs make one sample of about
  // `sample_seconds`, then takes `rounds` samples of each.
  void measure(int rounds, double sample_seconds);

  double median_seconds(int contender) const;
  // Median over the rounds of (time of a) / (time of b).
  double median_ratio(int a, int b) const;
  // The spread of that ratio: (third quartile - first quartile) / median.
  double ratio_spread(int a, int b) const;

 private:
  struct Contender {
    std::string name;
    std::function<void()> run;
    int runs_per_sample = 1;
    std::vector<double> seconds;  // per run, one entry a round
  };
  std::vector<double> ratios(int a, int b) const;
  std::vector<Contender> contenders_;
};
