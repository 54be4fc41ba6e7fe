// The Windows reader's tests run it under wine, in a prefix of their own in
// the build folder (make_wine_prefix.sh makes it). That prefix gives Windows
// programs a temporary folder whose name is not ASCII, so every run there
// takes such paths through the reader.
#pragma once

#include <string>
#include <vector>

#include "support/e2e.h"

// The unbound Windows reader of this build (make windows builds it), and
// quire-open.exe beside it.
std::string windows_reader_path();
std::string windows_opener_path();

// What every run under wine gets: the tests' prefix, none of wine's own
// messages and dialogs, and UTF-8 for the paths and values wine hands on.
Environment wine_environment();

// Runs argv under wine with `env` on top of wine_environment().
ProcessResult run_under_wine(const std::vector<std::string>& argv, const Environment& env = {},
                             const RunOptions& options = {});

// Runs a bound Windows reader headless in the folder, playing `script`, as
// E2eFolder::run_reader runs a Linux one (quire-open.exe too, with its
// arguments). Standard output comes back with Windows' line ends ("\r\n")
// as "\n".
ProcessResult run_windows_reader(const E2eFolder& folder, const std::string& reader,
                                 const std::string& script, const Environment& env = {},
                                 const std::vector<std::string>& args = {});

// The temporary folder of the prefix's Windows programs, as a Linux path,
// and as they name it.
std::string wine_temp_folder();
std::string wine_temp_folder_for_windows();

// The user's folder in the prefix (C:\users\NAME), as a Linux path; the
// folders in it are the prefix's own.
std::string wine_user_folder();

// The names of the temporary files readers have left there.
std::vector<std::string> reader_temp_files();
