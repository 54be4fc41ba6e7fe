/*
 * Runs the reader in a window and reads its task totals twice, with a fixed sleep in between.
 * Subtracting the first reading leaves out what start-up and the first drawing cost. Without a
 * window the returned figures keep their defaults.
 */
#include "window/idle_reader.h"

#include <chrono>
#include <thread>

#include "window/programs.h"
#include "window/x_server.h"

namespace {

constexpr int kSpanSeconds = 20;
// Past the start-up picture and the first page's drawing.
constexpr int kSettleSeconds = 3;

}  // namespace

IdleFigures measure_idle(XServer& x, const std::string& reader, const std::string& scratch) {
  IdleFigures figures;
  const pid_t pid = start_program({reader}, {{"QUIRE_HOLD_MS", "0"},
                                             {"QUIRE_NO_DIALOG", "1"},
                                             {"QUIRE_RESUME", "0"},
                                             {"QUIRE_SCRIPT", std::nullopt},
                                             {"QUIRE_VIDEO", std::nullopt},
                                             {"XDG_CONFIG_HOME", scratch + "/config"}});
  if (pid < 0 || !x.window_of(pid)) {
    stop_program(pid);
    return figures;
  }
  std::this_thread::sleep_for(std::chrono::seconds(kSettleSeconds));
  const auto start = std::chrono::steady_clock::now();
  const TaskTotals before = task_totals(pid);
  std::this_thread::sleep_for(std::chrono::seconds(kSpanSeconds));
  const TaskTotals after = task_totals(pid);
  // The sleep may overrun, so the rates divide by the time that really passed.
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The program has to live until the second reading, which takes its totals from its running
  // tasks.
  stop_program(pid);
  figures.seconds = kSpanSeconds;
  figures.threads = after.threads;
  // For example, 60,000,000 ns on a CPU over 20 s is 0.06 s / 20 s, or 0.3 %.
  figures.cpu_percent = 100.0 * static_cast<double>(after.cpu_ns - before.cpu_ns) / 1e9 / seconds;
  figures.wakeups_per_second = static_cast<double>(after.sleeps - before.sleeps) / seconds;
  return figures;
}
