// The issue of a file someone sent, bound onto the local, trusted reader:
// the file's own program part is read as data only and never kept. What
// quire-open and render show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Why a file cannot be opened. kNoIssue: the file is there but holds no sound
// issue (no stamp, no issue attached, damaged); kNotAFile: missing, a folder,
// or not a regular file; kLocal: the trusted reader cannot be used.
enum class OpenFailure { kNone, kNotAFile, kNoIssue, kLocal };

// The largest file taken for an issue: the reader seeks with signed 32-bit
// offsets, so no sound issue is larger.
constexpr uint64_t kLargestIssueBytes = uint64_t{1} << 31;

// Checks `path` as quire-bind inspect does, takes its issue out and binds
// it onto the reader at `reader_path`, keeping the issue's stamp. On failure
// returns the kind and a one-line reason in `error` (without the file name).
OpenFailure bind_onto_trusted_reader(const std::string& path, const std::string& reader_path,
                                     std::vector<uint8_t>* bound, std::string* error);

// The same for a file's bytes already read (kNoIssue or kLocal).
OpenFailure bind_sent_issue(const std::vector<uint8_t>& sent, const std::string& reader_path,
                            std::vector<uint8_t>* bound, std::string* error);
