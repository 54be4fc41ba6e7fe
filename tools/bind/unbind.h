// unbind: a bound reader taken apart into its objects, the unbound reader
// and a manifest that build turns back into the same bytes.
#pragma once

#include <string>
#include <vector>

#include "issue_outline.h"
#include "recovery.h"

// Writes DIR/issue.toml, DIR/reader and the objects into DIR, a new or empty
// folder (output_folder.h); on failure nothing is left. `exact` tells whether
// building the manifest gives the file back byte for byte (it does for every
// file build made; a file laid out otherwise comes back in build's order).
bool unbind_command(const std::string& file, const std::string& dir, bool* exact,
                    std::string* error);
