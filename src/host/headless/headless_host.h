// No window: input comes from a script, the clock is virtual (it starts at a
// fixed time of day and moves only by the script's waits), and the screen is
// only seen through snapshots. Runs are deterministic.
#pragma once

#include <memory>
#include <vector>

#include "host/common/script.h"
#include "platform/host.h"

class HeadlessHost final : public Host, private ScriptPlayer::Actions {
 public:
  // 2026-01-01 12:00:00.000 UTC.
  static constexpr int64_t kStartClockMs = 1767268800000;

  explicit HeadlessHost(std::vector<ScriptStep> steps);

  void video_changed() override {}
  void mode_switching(int, int) override {}
  void pump_input() override {}
  void input_empty() override;
  int64_t clock_ms() override { return clock_ms_; }
  void shutdown(int, const char*) override {}

  void advance_clock(int64_t ms) { clock_ms_ += ms; }

 private:
  void wait(int64_t ms) override { clock_ms_ += ms; }
  void snap(const std::string& path) override;
  void text(const std::string& path) override;
  void quit() override;
  void finished() override;

  ScriptPlayer player_;
  int64_t clock_ms_ = kStartClockMs;
};
