// The systems a reader is built for, and where quire-bind finds the unbound
// readers it binds issues onto. In a build folder: the stripped reader
// lib/quire/quire, and windows/quire.exe from the Windows build made
// inside it. In an install the quire beside quire-bind is a link into the
// readers' folder (lib/quire), which holds quire.exe too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What an issue is bound as: an executable for a system, or the portable
// file (portable_file.h), which is bound onto no reader at all.
enum class Target { kLinux, kWindows, kPortable };

// "linux", "windows" or "portable"; false for any other word.
bool parse_target(const std::string& word, Target* target);

// "Linux", "Windows" or "portable", for messages.
const char* target_name(Target target);

// The system the reader in `file` (bound or not) is built for, told by its
// executable format: ELF for Linux, PE for Windows; or kPortable for a
// portable issue file. False for none of them.
bool target_of_reader(const std::vector<uint8_t>& file, Target* target);

// Whether the reader read from `path` is built for `target`; a file that is
// neither ELF nor PE is taken as it is. False with a reason otherwise.
bool reader_fits_target(const std::vector<uint8_t>& reader, Target target, const std::string& path,
                        std::string* error);

// The unbound reader for `target`: the first of the places above that
// holds one. False with the places looked at in `error`.
bool find_reader(Target target, std::string* path, std::string* error);

// The Linux reader found so, or where it would stand in this build folder
// when there is none (a read of it then says what is missing).
std::string default_reader_path();
