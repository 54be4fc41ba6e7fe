// Hostile issues: one valid bound issue, broken in every way its format
// allows. Each case is a damage done to a copy of the bound reader: a field
// of a record set to a value at or beyond its limits, an object replaced by
// a damaged one appended to the file, or the file cut short at a boundary.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/e2e.h"

struct HostileCase {
  std::string family;  // offsets, counts, rectangles, pictures, fonts, texts, cuts
  std::string name;    // what was done, for the failure message
  std::function<void(BoundReaderFile&)> damage;
};

// The issue every case starts from, as a manifest with its objects written
// into `folder`: fonts, start-up and farewell pictures, two sections with
// section items and pages holding every item kind.
std::string write_base_issue(const E2eFolder& folder);

// Every case, for the base issue as bound at `bound`.
std::vector<HostileCase> hostile_cases(const std::string& bound);

// The script that visits every section, page and item of the base issue:
// each item's viewer is opened, paged through and left.
std::string visiting_script();
