// What quire-open does in each system's own way: opener_posix.cpp on Linux,
// opener_windows.cpp on Windows, chosen by the build. Paths are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The reader installed here, that issues are bound onto: quire beside this
// program (or its lib/quire), quire.exe beside quire-open.exe. Where it
// would be when there is none (reading it then says what is missing).
std::string local_reader_path();

// The demo issue installed beside this program, "" when there is none: what
// the menu entry shows when it starts this program without a file.
std::string demo_beside_this_program();

// The name of the file a path names, for the reader's title and its
// screenshots.
std::string file_name_of(const std::string& path);

// Tells why FILE cannot be shown (`reason`, one line): on standard error,
// and in a message box where nobody may be reading that (on Linux a run
// with no terminal, as from a file manager; on Windows every run), unless
// QUIRE_NO_DIALOG=1 or QUIRE_VIDEO=headless (the reader's own rules for its
// box).
void tell_failure(const std::string& file, const std::string& reason);

// Sets a reader's setting in the environment the reader is run with.
void hand_on_setting(const char* name, const std::string& value);

// Runs `image`, a reader with an issue bound onto it, with this program's
// environment, as the reader of the file `sent_name`. Returns the status to
// end with: the reader's; or, when it could not be run, -1 with the reason
// in `error`.
int run_bound_reader(const std::vector<uint8_t>& image, const std::string& sent_name,
                     std::string* error);
