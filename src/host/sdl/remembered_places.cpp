#include "host/sdl/remembered_places.h"


#include <cinttypes>
#include <cstdio>
#include <sstream>

#include "host/sdl/small_files.h"
#include "host/sdl/user_files.h"
#include "platform/runtime.h"

namespace {

bool read_line(const std::string& line, IssueKey* issue, Place* place) {
  char name[32];
  uint32_t stamp = 0;
  uint64_t size = 0;
  char end = 0;
  if (std::sscanf(line.c_str(), "%8" SCNx32 " %" SCNu64 " %31s %c", &stamp, &size, name, &end) != 3)
    return false;
  issue->stamp = stamp, issue->size = size;
  return parse_place(name, place);
}

std::string line_of(const IssueKey& issue, const Place& place) {
  char line[80];
  std::snprintf(line, sizeof line, "%08" PRIx32 " %" PRIu64 " %s\n", issue.stamp, issue.size,
                format_place(place).c_str());
  return line;
}

}  // namespace

bool find_remembered_place(const std::string& text, const IssueKey& issue, Place* place) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    IssueKey key;
    Place found;
    if (read_line(line, &key, &found) && key.stamp == issue.stamp && key.size == issue.size) {
      *place = found;
      return true;
    }
  }
  return false;
}

std::string with_remembered_place(const std::string& text, const IssueKey& issue, const Place& place) {
  std::string kept = line_of(issue, place);
  int count = 1;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line) && count < kKeptPlaces;) {
    IssueKey key;
    Place found;
    if (!read_line(line, &key, &found) || (key.stamp == issue.stamp && key.size == issue.size)) continue;
    kept += line_of(key, found);
    ++count;
  }
  return kept;
}

std::string remembered_places_path() {
  const std::string state = state_folder();
  return state.empty() ? "" : state + kFolderSeparator + "quire" + kFolderSeparator + "places";
}

bool load_remembered_place(const IssueKey& issue, Place* place) {
  const std::string path = remembered_places_path();
  std::string text, why;
  return !path.empty() && read_small_file(path.c_str(), kLargestPlacesFile, &text, &why) &&
         find_remembered_place(text, issue, place);
}

bool remember_place(const IssueKey& issue, const Place& place, std::string* error) {
  const std::string path = remembered_places_path();
  if (path.empty()) {
    *error = "no folder for what quire remembers (neither XDG_STATE_HOME nor HOME is set)";
    return false;
  }
  return rewrite_small_file(path, kLargestPlacesFile,
                            [&](const std::string& kept) { return with_remembered_place(kept, issue, place); },
                            error);
}
