// unbind: a bound reader taken apart into its objects and a manifest that
// binds them onto the reader here. The program the issue was bound onto
// (whoever sent it) is kept beside them as data only, never executable,
// under a name that says whose it is; building the manifest onto it
// (--reader) gives the file back byte for byte.
#pragma once

#include <string>
#include <vector>

#include "issue_outline.h"
#include "recovery.h"

// The sender's program as unbind writes it, inside DIR.
constexpr const char* kSendersProgramName = "original-program.bin";

// Writes DIR/issue.toml, DIR/original-program.bin and the objects into DIR,
// a new or empty folder (output_folder.h); on failure nothing is left.
// `exact` tells whether building the manifest onto the sender's program
// gives the file back byte for byte (it does for every file build made; a
// file laid out otherwise comes back in build's order). A portable issue
// file was bound onto no program: no program is written, `portable` says
// so, and `exact` tells the same of a build with --target portable.
bool unbind_command(const std::string& file, const std::string& dir, bool* exact, bool* portable,
                    std::string* error);
