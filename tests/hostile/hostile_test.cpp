// The real reader, headless, on hostile issues: a valid bound issue broken
// in every way its format allows (hostile_cases.h), each run with a script
// that visits every section, page and item. Every run must end by itself
// within its time limit with status 1 (the script's Esc) or 2 (a failure the
// reader reports, with its message), without a sanitizer report, and leave
// no temporary file. Each family prints its figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "hostile/hostile_cases.h"
#include "support/e2e.h"

namespace {

namespace fs = std::filesystem;

const std::string kNotice = "quire: a reader for one magazine issue.\n\n";
constexpr int kTimeLimitMs = 30000;  // a hang, not a slow run: most end in well under a second

class HostileIssueTest : public ::testing::TestWithParam<const char*> {};

TEST_P(HostileIssueTest, EveryRunEndsWithOneOrTwoAndLeavesNothing) {
  const std::string family = GetParam();
  E2eFolder folder;
  const std::string bound = folder.bind_or_fail(write_base_issue(folder));
  folder.write("script.txt", visiting_script());
  const BoundReaderFile base(bound);

  // The undamaged issue runs through the whole script.
  std::vector<HostileCase> cases = {{family, "undamaged", [](BoundReaderFile&) {}}};
  for (HostileCase& c : hostile_cases(bound))
    if (c.family == family) cases.push_back(std::move(c));

  std::mutex lock;
  std::vector<std::string> failures;
  std::map<std::string, int> endings;  // status and message: count
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next++) < cases.size();) {
      const HostileCase& c = cases[i];
      const std::string reader = folder.path("case-" + std::to_string(i));
      const std::string tmp = folder.path("tmp-" + std::to_string(i));
      fs::create_directory(tmp);
      BoundReaderFile damaged = base;
      c.damage(damaged);
      damaged.save_as(reader);
      RunOptions options;
      options.cwd = folder.path();
      options.time_limit_ms = kTimeLimitMs;
      const ProcessResult r = run_process(
          {reader}, {{"QUIRE_VIDEO", "headless"}, {"QUIRE_SCRIPT", folder.path("script.txt")}, {"TMPDIR", tmp}},
          options);
      std::string problem;
      if (r.status != 1 && r.status != 2) problem = "status " + std::to_string(r.status);
      else if (r.out.rfind(kNotice, 0) != 0) problem = "no notice";
      else if (r.status == 2 && r.out.size() == kNotice.size()) problem = "status 2 without a message";
      else if (!fs::is_empty(tmp)) problem = "temporary files left";
      else if (i == 0 && (r.status != 1 || r.out != kNotice)) problem = "the undamaged issue does not run through";
      // The first line of the message, without the particulars after a colon.
      std::string message = r.out.substr(std::min(r.out.size(), kNotice.size()));
      message = message.substr(0, std::min(message.find('\n'), message.find(':')));
      std::lock_guard<std::mutex> guard(lock);
      if (!problem.empty()) failures.push_back(c.name + ": " + problem + "\n" + r.out + r.err);
      ++endings[std::to_string(r.status) + " " + message];
      fs::remove(reader);
      fs::remove_all(tmp);
    }
  };
  const unsigned workers = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 8u);
  std::vector<std::thread> pool;
  for (unsigned w = 0; w < workers; ++w) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();

  for (const std::string& f : failures) ADD_FAILURE() << f;
  std::printf("hostile issues, %s: %zu cases\n", family.c_str(), cases.size());
  for (const auto& [ending, count] : endings) std::printf("  %5d  status %s\n", count, ending.c_str());
}

INSTANTIATE_TEST_SUITE_P(Families, HostileIssueTest,
                         ::testing::Values("offsets", "counts", "rectangles", "pictures", "fonts", "texts", "cuts"),
                         [](const auto& info) { return std::string(info.param); });

// The suite is as large as it claims: at least 500 cases over the families.
TEST(HostileIssueCases, AtLeastFiveHundred) {
  E2eFolder folder;
  const std::vector<HostileCase> cases = hostile_cases(folder.bind_or_fail(write_base_issue(folder)));
  EXPECT_GE(cases.size(), 500u);
  std::printf("hostile issues: %zu cases\n", cases.size());
}

}  // namespace
