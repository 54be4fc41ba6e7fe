// The user's files on Windows: paths are UTF-8 here and UTF-16 at the
// system's API, the Pictures and application data folders are the user's
// known folders, wherever the user has moved them.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "host/sdl/user_files.h"
#include "platform/runtime.h"
#include "platform/utf16.h"
#include "platform/windows_user.h"

namespace {

bool is_folder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A parent that cannot be made (a drive, a server's share) is left to the
// folder's own creation to judge.
bool make_folders(std::wstring path) {
  while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  // Trailing separators are gone by now, so the last one found below parts the folder's name from
  // its parent.
  if (path.empty() || is_folder(path)) return !path.empty();
  const size_t separator = path.find_last_of(L"\\/");
  if (separator != std::wstring::npos && separator > 0) make_folders(path.substr(0, separator));
  // The folder may have appeared since the check above, so an existing one is success, while a
  // file of that name is not.
  return CreateDirectoryW(path.c_str(), nullptr) ||
         (GetLastError() == ERROR_ALREADY_EXISTS && is_folder(path));
}

// Creates the folder if it is missing and gives an empty string on failure. The system allocates
// the path, so it is freed here on either outcome.
std::string known_folder(const KNOWNFOLDERID& id) {
  wchar_t* path = nullptr;
  std::string folder;
  if (SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &path) == S_OK) folder = utf8_from_utf16(path);
  CoTaskMemFree(path);
  return folder;
}

}  // namespace

const char kFolderSeparator[] = "\\";
const char kFolderSeparators[] = "\\/";

// The wide string picks the overload above; the mode has no use here.
bool make_folders(const std::string& path, mode_t) { return make_folders(utf16_from_utf8(path)); }

NewFile make_new_file(const std::string& path) {
  // CREATE_NEW tests and creates in one step; closing the handle leaves an empty file that holds
  // the name.
  HANDLE file = CreateFileW(system_path(path.c_str()).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return NewFile::kMade;
  }
  return GetLastError() == ERROR_FILE_EXISTS ? NewFile::kTaken : NewFile::kFailed;
}

// Without MOVEFILE_COPY_ALLOWED a move to another volume fails; write-through returns only once
// the move has reached the disk.
bool replace_file(const std::string& from, const std::string& to) {
  return MoveFileExW(system_path(from.c_str()).c_str(), system_path(to.c_str()).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

std::string last_failure_text() { return system_error_text(GetLastError()); }

std::vector<std::string> pictures_folders() {
  std::string pictures = known_folder(FOLDERID_Pictures);
  // An empty list, not a list holding an empty path, tells the caller there is no folder to try.
  if (pictures.empty()) return {};
  return {pictures};
}

std::string settings_folder() { return known_folder(FOLDERID_RoamingAppData); }

std::string state_folder() { return known_folder(FOLDERID_LocalAppData); }
