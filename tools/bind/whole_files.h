// Reading and writing whole files, the one way quire-bind touches the files
// it is named. Inputs must be regular files (a folder or a FIFO named by
// mistake gets a message, not a hang or a crash); an output is written
// whole or not at all, never over a special file or over one of the inputs.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// Which file a path named when it was read: the same device and inode is
// the same file, whatever the path (hard links, "./x", symlinks).
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// Reads the regular file at `path`; `identity`, when given, receives which
// file it was. False with a reason naming the path otherwise.
bool read_whole_file(const std::string& path, std::vector<uint8_t>* bytes, std::string* error,
                     FileIdentity* identity = nullptr);

// Whether read_whole_file would take `path` (it is there, a regular file,
// small enough), without reading it. False with the same reason.
bool check_input_file(const std::string& path, std::string* error);

// Writes to a temporary file beside `path` and renames it into place, so
// `path` is either left as it was or holds all of `bytes`. Refused when
// `path` exists and is not a regular file (a device, a FIFO, a folder, a
// symlink), is one of `inputs`, or is the program running.
bool write_file_atomically(const std::string& path, const std::vector<uint8_t>& bytes,
                           bool executable, std::string* error,
                           const std::vector<FileIdentity>& inputs = {});

// write(2) of all the bytes to an open descriptor, through interruptions;
// false (errno set) when a write fails.
bool write_all(int fd, const std::vector<uint8_t>& bytes);

// The mode a new file gets under the process's umask: 0666 (0777 for an
// executable) less the umask.
mode_t new_file_mode(bool executable);
