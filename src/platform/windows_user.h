// What the reader on Windows, and quire-open.exe, ask the system about the
// user: their temporary folder, an access list that lets in their account
// alone, and the system's words for an error.
#pragma once

#include <windows.h>

#include <string>

// A security descriptor whose access list grants the user's account alone
// full access and takes nothing from the folder. Made once a run; null when
// the account cannot be read.
PSECURITY_DESCRIPTOR user_only_descriptor();

// The user's temporary folder, ending in a backslash; empty when there is
// none. GetTempPathW answers with at most the classic 260 characters and
// gives up on a longer folder; then the folder comes from where it looks
// (TMP, TEMP, USERPROFILE), at any length, made absolute and marked as a
// long path.
std::wstring user_temp_folder();

// The system's words for an error code (GetLastError's), without the full
// stop; "error N" when it has none.
std::string system_error_text(unsigned long code);
