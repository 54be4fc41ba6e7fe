// rebind: a bound issue moved onto another reader in one step, for example
// an issue built for Linux onto the Windows reader. The issue is taken out
// of the file as unbind takes it and laid out onto the new reader as build
// lays it out, with the stamp it carries, so the result is byte for byte
// what building the issue's manifest onto that reader gives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "readers.h"

// The issue of `bound` bound onto the unbound `reader`. An issue that
// inspect finds unsound is refused, with the first thing wrong, rather than
// carried over damaged. False with a reason otherwise.
bool rebind_issue(const std::vector<uint8_t>& bound, const std::vector<uint8_t>& reader,
                  std::vector<uint8_t>* rebound, std::string* error,
                  bool* signature_removed = nullptr);

struct RebindRequest {
  std::string issue;
  // What to bind the issue as; by default onto the other system's reader
  // than the issue's (a portable file names none: then it must be given).
  std::optional<Target> target;
  std::string reader_override;  // --reader, "" for the reader found for the target
};

// rebind: rebind_issue onto the target's reader, then OUT written whole or
// not at all, never over the issue or the reader. Notes (a signature taken
// off the reader's copy) go to `notes` when it is given.
bool rebind_command(const RebindRequest& request, const std::string& out, std::string* error,
                    std::vector<std::string>* notes = nullptr);
