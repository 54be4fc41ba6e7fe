// How soon the window answers input after the reader has been left alone:
// the window test probe (the real window host, with a key and mouse loop
// like the reader's) idles, then gets a key, a click or a resize of its
// window through the X server's test extension, and the time is taken until
// it prints the key, prints the press, or shows the new letterboxing.
#pragma once

#include <string>
#include <vector>

class XServer;

struct AnswerFigures {
  std::vector<double> key_ms, click_ms, resize_ms;
  int idle_ms = 0;  // before each input
  std::string problem;  // empty when every input was answered
};

AnswerFigures measure_answers(XServer& x, const std::string& probe, const std::string& scratch);
