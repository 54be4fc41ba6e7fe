// The whole-issue runs on the Linux reader: each ends with its status and
// prints what it should, and takes every snapshot its script reaches (those
// named never*.png lie past the end of the run).
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/whole_issue_runs.h"

TEST(WholeIssueRuns, EndAsTheyShouldOnLinux) {
  for (const WholeIssueRun& run : whole_issue_runs()) {
    SCOPED_TRACE(run.name);
    E2eFolder folder;
    const std::string bound = bind_whole_issue(run, folder, "linux", "issue");
    if (bound.empty()) continue;
    const ProcessResult r = folder.run_reader(bound, run.script);
    EXPECT_EQ(r.status, run.status) << r.err;
    EXPECT_EQ(r.out, kStartUpNotice + run.output);
    for (const std::string& name : snapshot_names(run.script))
      EXPECT_EQ(std::filesystem::exists(folder.path(name)), name.rfind("never", 0) != 0) << name;
  }
}
