// The idle row: the real reader on the first page of the demo issue in a
// window, left alone. What all its threads use over a span once it has
// settled: time on a CPU and the times they go to sleep (each one ends in a
// wake-up).
#pragma once

#include <string>

class XServer;

struct IdleFigures {
  double cpu_percent = -1;  // of one core
  double wakeups_per_second = -1;
  int threads = 0;
  int seconds = 0;
};

IdleFigures measure_idle(XServer& x, const std::string& reader, const std::string& scratch);
