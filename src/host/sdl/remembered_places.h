// Where each issue was left, kept between window runs, so that reading
// resumes there: one line an issue, newest first, in quire/places under the
// user's state folder ($XDG_STATE_HOME, else ~/.local/state; on Windows
// %LOCALAPPDATA%):
//
//   3524413d 1785344 5A-a7
//
// the issue's stamp checksum in hexadecimal, its file's size, and the place
// (places.h). Lines that cannot be understood are passed over; the newest
// kKeptPlaces issues are kept.
#pragma once

#include <cstdint>
#include <string>

#include "host/common/places.h"

struct IssueKey {
  uint32_t stamp = 0;
  uint64_t size = 0;
};

constexpr int kKeptPlaces = 200;
constexpr size_t kLargestPlacesFile = 64 * 1024;

// The place the text remembers for the issue.
bool find_remembered_place(const std::string& text, const IssueKey& issue, Place* place);
// The text with the issue's place first and no other line for the issue.
std::string with_remembered_place(const std::string& text, const IssueKey& issue, const Place& place);

// Where the file is; empty when there is no state folder.
std::string remembered_places_path();

bool load_remembered_place(const IssueKey& issue, Place* place);
// Writes the file whole (a new file renamed over the old), making its
// folders; false with a reason when it cannot.
bool remember_place(const IssueKey& issue, const Place& place, std::string* error);
