// Reading whole files on Windows, for quire-open.exe: paths are UTF-8 here
// and UTF-16 at the system's API. What quire-open.exe reads is a file
// someone sent and the reader beside it; it writes nothing, so only reading
// is here.
#include <windows.h>

#include "platform/utf16.h"
#include "platform/windows_user.h"
#include "whole_files.h"

namespace {

// Nothing read can be larger: a bound file must stay below 2^31 bytes for
// the reader's seeks.
constexpr LONGLONG kLargestInput = LONGLONG{1} << 31;

std::string quoted(const std::string& path) { return "'" + path + "'"; }

}  // namespace

bool read_whole_file(const std::string& path, std::vector<uint8_t>* bytes, std::string* error,
                     FileIdentity* identity) {
  bytes->clear();
  const std::wstring wide = system_path(path.c_str());
  HANDLE file = wide.empty() ? INVALID_HANDLE_VALUE
                             : CreateFileW(wide.c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = "cannot read " + quoted(path) + ": " +
             (wide.empty() ? std::string("the name is not UTF-8") : system_error_text(GetLastError()));
    return false;
  }
  auto fail = [&](const std::string& why) {
    *error = "cannot read " + quoted(path) + ": " + why;
    CloseHandle(file);
    bytes->clear();
    return false;
  };
  // A pipe or a device may never end.
  if (GetFileType(file) != FILE_TYPE_DISK) return fail("it is not a regular file");
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) return fail(system_error_text(GetLastError()));
  if (size.QuadPart >= kLargestInput)
    return fail(std::to_string(size.QuadPart) + " bytes, more than an issue can hold (2 GiB)");
  bytes->resize(static_cast<size_t>(size.QuadPart));
  size_t done = 0;
  while (done < bytes->size()) {
    DWORD got = 0;
    if (!ReadFile(file, bytes->data() + done, static_cast<DWORD>(bytes->size() - done), &got, nullptr))
      return fail(system_error_text(GetLastError()));
    if (got == 0) return fail("it grew shorter while it was read");
    done += got;
  }
  // No device and inode on Windows: nothing quire-open.exe reads is written.
  if (identity) *identity = {};
  CloseHandle(file);
  return true;
}
