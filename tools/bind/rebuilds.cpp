#include "rebuilds.h"

#include <poll.h>

#include <algorithm>

#include "messages.h"

namespace {

// A save is over once no file has changed for this long: an editor's save
// (a temporary file, a rename, a backup) is one change, not three.
constexpr auto kSettle = std::chrono::milliseconds(100);

}  // namespace

int milliseconds_since(Rebuilds::Clock::time_point start) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Rebuilds::Clock::now() - start).count());
}


bool Rebuilds::build(std::vector<uint8_t>* bound, std::string* why, std::string* error) {
  const Clock::time_point start = Clock::now();
  std::vector<std::string> warnings, paths;
  std::vector<FileIdentity> inputs;
  std::string wrong;
  bound->clear();
  why->clear();
  const bool built = build_issue(request_, bound, &inputs, &wrong, &warnings, nullptr, &paths);
  if (!built) bound->clear();
  build_ms_ = milliseconds_since(start);
  for (const std::string& w : warnings) say("warning: " + w);
  // What the manifest named is watched; for a manifest that could not be
  // read, everything beside it and beside what it named before.
  if (built) watched_ = paths;
  else paths.insert(paths.end(), watched_.begin(), watched_.end());
  if (!files_.watch(paths, !built, error)) return false;
  if (built) return true;
  say(wrong);
  const size_t more = static_cast<size_t>(std::count(wrong.begin(), wrong.end(), '\n'));
  *why = wrong.substr(0, wrong.find('\n')) + (more ? " (and " + std::to_string(more) + " more)" : "");
  return true;
}

bool Rebuilds::changed(Clock::time_point* first_change) {
  if (!files_.read_changes()) return false;
  *first_change = Clock::now();
  for (Clock::time_point last = *first_change; Clock::now() - last < kSettle;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(kSettle - (Clock::now() - last));
    pollfd watched = {files_.descriptor(), POLLIN, 0};
    poll(&watched, 1, static_cast<int>(left.count()) + 1);
    if (files_.read_changes()) last = Clock::now();
  }
  return true;
}
