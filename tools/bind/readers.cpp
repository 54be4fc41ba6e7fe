#include "readers.h"

#include <cstring>
#include <filesystem>

#include "portable_file.h"

namespace fs = std::filesystem;

namespace {

// The folders quire-bind looks in for target's reader, and its file name.
struct ReaderPlaces {
  std::vector<fs::path> folders;
  const char* file_name;
};

ReaderPlaces reader_places(Target target) {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  const fs::path here = ec ? fs::path(".") : self.parent_path();
  // In a build folder the stripped reader lies in lib/quire, where an
  // install puts it too (and links quire beside quire-bind to it); the
  // unstripped one beside quire-bind carries its symbols, which an issue
  // has no use for.
  if (target == Target::kLinux) return {{here / "lib" / "quire", here}, "quire"};
  // The folder the Linux reader really lies in, when it is a link.
  const fs::path linux_reader = fs::canonical(here / "quire", ec);
  std::vector<fs::path> folders = {here / "windows"};
  if (!ec && linux_reader.parent_path() != here) folders.push_back(linux_reader.parent_path());
  return {folders, "quire.exe"};
}

uint32_t little_endian_dword(const std::vector<uint8_t>& bytes, size_t at) {
  // The bytes are promoted to int, so the top one is made unsigned first: from 80h on, its shift
  // would reach the sign bit. Bytes 10 01 00 00 give 110h.
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

}  // namespace

bool parse_target(const std::string& word, Target* target) {
  if (word == "linux") *target = Target::kLinux;
  else if (word == "windows") *target = Target::kWindows;
  else if (word == "portable") *target = Target::kPortable;
  else return false;
  return true;
}

const char* target_name(Target target) {
  switch (target) {
    case Target::kWindows: return "Windows";
    case Target::kPortable: return "portable";
    case Target::kLinux: break;
  }
  return "Linux";
}

bool target_of_reader(const std::vector<uint8_t>& file, Target* target) {
  if (is_portable_file(file)) {
    *target = Target::kPortable;
    return true;
  }
  if (file.size() >= 4 && std::memcmp(file.data(), "\x7F" "ELF", 4) == 0) {
    *target = Target::kLinux;
    return true;
  }
  // An MS-DOS header whose e_lfanew (at 0x3C) points at "PE\0\0".
  constexpr size_t kNewHeaderPointer = 0x3C;
  if (file.size() < kNewHeaderPointer + 4 || file[0] != 'M' || file[1] != 'Z') return false;
  const uint32_t pe = little_endian_dword(file, kNewHeaderPointer);
  if (pe > file.size() - 4 || std::memcmp(file.data() + pe, "PE\0\0", 4) != 0) return false;
  *target = Target::kWindows;
  return true;
}

bool reader_fits_target(const std::vector<uint8_t>& reader, Target target, const std::string& path,
                        std::string* error) {
  Target found = target;
  // `found` is filled in only when a signature is recognised, so an unknown file passes here.
  if (!target_of_reader(reader, &found) || found == target) return true;
  *error = path + " is a " + target_name(found) + " reader, not a " + target_name(target) + " one";
  return false;
}

bool find_reader(Target target, std::string* path, std::string* error) {
  const ReaderPlaces places = reader_places(target);
  std::string looked;
  for (const fs::path& folder : places.folders) {
    const fs::path candidate = (folder / places.file_name).lexically_normal();
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec)) {
      *path = candidate.string();
      return true;
    }
    // Each path tried is kept, so the message can list them all.
    looked += (looked.empty() ? "" : ", ") + candidate.string();
  }
  *error = std::string("no ") + target_name(target) + " reader to bind onto (looked for " + looked +
           (target == Target::kWindows ? "; make windows builds it" : "") + ")";
  return false;
}

std::string default_reader_path() {
  std::string path, error;
  if (find_reader(Target::kLinux, &path, &error)) return path;
  // With no reader found, the path where it was expected is returned, so the result is not empty
  // but may name a file that does not exist.
  return (reader_places(Target::kLinux).folders.front() / "quire").string();
}
