// The start-up sequence, once the stamp check has passed: the issue's
// records, a start-up picture while the fonts are extracted, then the
// 640x480 screen with its frame, section 0 and its page 0.
#pragma once

#include <cstdint>

// Returns 1 with the first screen on display; every failure prints its
// message and ends the run with the failure status.
int16_t load_issue();
