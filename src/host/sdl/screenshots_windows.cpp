// Screenshots on Windows: the folder is QUIRE_SHOTDIR when set, otherwise
// "quire Screenshots" in the user's Pictures folder (wherever the user has
// moved it), else the current folder. Paths are UTF-8 here and UTF-16 at
// the system's API.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdio>

#include "host/sdl/screenshots.h"
#include "platform/runtime.h"
#include "platform/utf16.h"

namespace {

constexpr wchar_t kFolderName[] = L"quire Screenshots";
constexpr int kMaxNumber = 99999;

// The system's words for its last error.
std::string last_error_text() {
  const DWORD code = GetLastError();
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string words = length ? utf8_from_utf16(std::wstring_view(text, length)) : "";
  if (text) LocalFree(text);
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == '.'))
    words.pop_back();
  return words.empty() ? "error " + std::to_string(code) : words;
}

bool is_folder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Makes the folder and any missing parents. A parent that cannot be made
// (a drive, a server's share) is left to the folder's own creation to judge.
bool make_folders(std::wstring path) {
  while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  if (path.empty() || is_folder(path)) return !path.empty();
  const size_t separator = path.find_last_of(L"\\/");
  if (separator != std::wstring::npos && separator > 0) make_folders(path.substr(0, separator));
  return CreateDirectoryW(path.c_str(), nullptr) ||
         (GetLastError() == ERROR_ALREADY_EXISTS && is_folder(path));
}

std::wstring pictures_folder() {
  wchar_t* path = nullptr;
  std::wstring folder;
  if (SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_CREATE, nullptr, &path) == S_OK) folder = path;
  CoTaskMemFree(path);
  return folder;
}

}  // namespace

bool screenshot_folder(std::string* folder, std::string* error) {
  if (const std::string chosen = environment_text("QUIRE_SHOTDIR"); !chosen.empty()) {
    if (!make_folders(utf16_from_utf8(chosen))) {
      *error = "cannot make the folder " + chosen + ": " + last_error_text();
      return false;
    }
    *folder = chosen;
    return true;
  }
  if (const std::wstring pictures = pictures_folder(); !pictures.empty()) {
    const std::wstring candidate = pictures + L"\\" + kFolderName;
    if (make_folders(candidate)) {
      *folder = utf8_from_utf16(candidate);
      return true;
    }
  }
  *folder = ".";
  return true;
}

bool reserve_screenshot_name(const std::string& folder, const std::string& stem,
                             std::string* path, std::string* error) {
  for (int number = 1; number <= kMaxNumber; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "-%05d.png", number);
    const std::string candidate = folder + "\\" + stem + name;
    HANDLE file = CreateFileW(system_path(candidate.c_str()).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                              nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      *path = candidate;
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) {
      *error = "cannot write " + candidate + ": " + last_error_text();
      return false;
    }
  }
  *error = "no free screenshot name left in " + folder;
  return false;
}
