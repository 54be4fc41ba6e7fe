// unbind: a bound reader taken apart into its objects, the unbound reader
// and a manifest that build turns back into the same bytes.
#pragma once

#include <string>
#include <vector>

#include "issue_outline.h"

// The issue of a bound reader as an outline whose objects carry the names they
// are written under, and the reader's image with its StampBlock cleared.
bool recover_issue(const std::vector<uint8_t>& file, IssueOutline* outline,
                   std::vector<uint8_t>* reader, std::string* error);

// Writes DIR/issue.toml, DIR/reader and the objects into DIR, a new or empty
// folder (output_folder.h); on failure nothing is left. `exact` tells whether
// building the manifest gives the file back byte for byte (it does for every
// file build made; a file laid out otherwise comes back in build's order).
bool unbind_command(const std::string& file, const std::string& dir, bool* exact,
                    std::string* error);
