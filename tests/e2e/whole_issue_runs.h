// The whole-issue runs: issues bound by quire-bind and played through from
// start-up to the end of the run with input scripts, so that a run's exit
// status, what it printed and the snapshots it took are the reader's
// behaviour on the issue. One list for every reader: the Linux end-to-end
// tests check each run's status and output, and the Windows reader's tests
// play each on both readers and compare them, snapshots byte for byte.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/e2e.h"

struct WholeIssueRun {
  std::string name;
  // The manifest, written as issue.toml beside a.gif (a picture the test
  // support makes); empty
  // for the demo issue as the build lays it out.
  std::string manifest;
  // A change a manifest cannot make (a damaged offset or stamp), made to the
  // bound file of each reader; it saves the file itself. None when empty.
  std::function<void(BoundReaderFile&)> damage;
  std::string script;
  int status;
  std::string output;  // what follows the start-up notice
};

// What every run prints first.
extern const char kStartUpNotice[];

const std::vector<WholeIssueRun>& whole_issue_runs();

// The demo issue's manifest, laid out with its texts and pictures as the
// build lays it out, in a folder of the test process's own.
std::string demo_manifest();

// Binds the run's issue with quire-bind build --target `target` ("linux" or
// "windows") as `name` in the folder and damages it as the run says; the
// path of the bound file, or "" after a test failure.
std::string bind_whole_issue(const WholeIssueRun& run, const E2eFolder& folder,
                             const std::string& target, const std::string& name);

// The files the script's snap lines write, in order.
std::vector<std::string> snapshot_names(const std::string& script);
