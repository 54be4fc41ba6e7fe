/*
 * Times each added callable in batches and reduces the samples to medians and ratios. The index
 * that add returns is the handle for every later query; measure picks a batch size per contender,
 * then appends one per-run time a round. Position i in each list comes from the same round, and
 * ratios relies on that pairing.
 */
#include "interleaved_timing.h"

#include <algorithm>
#include <chrono>

namespace {

double seconds_for(const std::function<void()>& run, int times) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < times; ++i) run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Sorts its own copy, so the stored samples keep their round order. Falls between neighbours are
// interpolated: four values at q 0.25 give position 0.75, three quarters of the way from the first
// to the second. No values give 0.
double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const double at = q * static_cast<double>(v.size() - 1);
  const auto below = static_cast<size_t>(at);
  const size_t above = std::min(below + 1, v.size() - 1);
  return v[below] + (v[above] - v[below]) * (at - static_cast<double>(below));
}

}  // namespace

int InterleavedTiming::add(std::string name, std::function<void()> run) {
  contenders_.push_back({std::move(name), std::move(run), 1, {}});
  return static_cast<int>(contenders_.size()) - 1;
}

void InterleavedTiming::measure(int rounds, double sample_seconds) {
  for (Contender& c : contenders_) {
    c.run();  // warm caches and first-use allocations
    // The floor keeps the division finite if the clock shows no time passing. A 0.004 s sample and
    // a 0.0015 s run give 2 runs; a run longer than the sample still gets 1.
    const double once = std::max(seconds_for(c.run, 1), 1e-7);
    c.runs_per_sample = std::max(1, static_cast<int>(sample_seconds / once));
    c.seconds.clear();
  }
  const size_t n = contenders_.size();
  for (int round = 0; round < rounds; ++round)
    for (size_t k = 0; k < n; ++k) {
      // With three contenders, round 0 goes 0, 1, 2 and round 1 goes 1, 2, 0.
      Contender& c = contenders_[(k + static_cast<size_t>(round)) % n];
      c.seconds.push_back(seconds_for(c.run, c.runs_per_sample) / c.runs_per_sample);
    }
}

double InterleavedTiming::median_seconds(int contender) const {
  return quantile(contenders_[static_cast<size_t>(contender)].seconds, 0.5);
}

std::vector<double> InterleavedTiming::ratios(int a, int b) const {
  const auto& x = contenders_[static_cast<size_t>(a)].seconds;
  const auto& y = contenders_[static_cast<size_t>(b)].seconds;
  std::vector<double> r;
  for (size_t i = 0; i < x.size() && i < y.size(); ++i) r.push_back(x[i] / y[i]);
  return r;
}

double InterleavedTiming::median_ratio(int a, int b) const { return quantile(ratios(a, b), 0.5); }

double InterleavedTiming::ratio_spread(int a, int b) const {
  const std::vector<double> r = ratios(a, b);
  const double median = quantile(r, 0.5);
  return median > 0 ? (quantile(r, 0.75) - quantile(r, 0.25)) / median : 0;
}
