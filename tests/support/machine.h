// A clean emulated machine for each test case: the reader and the machine
// back at their start state (start_afresh, and the stamp block unbound
// again), a headless host playing the given script, and exits that throw
// ProgramExit instead of ending the test process.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "platform/runtime.h"


class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override { start(""); }
  void TearDown() override;

  // Restarts with a script (the text of a script file).
  void start(const std::string& script);

  std::unique_ptr<HeadlessHost> host_;
};

// Between the cases of a table within one test: the last case's temporary
// files deleted and the console's last lines forgotten, the rest kept.
void start_next_case();

// Runs fn and returns the status it ended the run with, or -1 if it returned.
template <typename Fn>
int exit_status_of(Fn&& fn) {
  try {
    fn();
  } catch (const ProgramExit& e) {
    return e.status;
  }
  return -1;
}

// The pixel at (x, y) of video memory.
int pixel(int x, int y);

// Video memory as text rows for small golden comparisons: one character per
// pixel ('0'..'9', 'a'..'f' for 10..15, '#' above 15).
std::vector<std::string> pixel_rows(int x, int y, int width, int height);

// Count of pixels in the rectangle whose value differs from `value`.
int pixels_not(int value, int x1, int y1, int x2, int y2);
