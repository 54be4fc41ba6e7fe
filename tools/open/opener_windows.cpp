// quire-open's own ways on Windows (quire-open.exe). Windows runs no program
// from memory, so the reader with the issue bound onto it runs from a
// private copy: a file in a folder of its own in the user's temporary
// folder, both with an access list that lets in the user's account alone.
// The copy is made to be deleted when quire-open.exe lets go of it, and the
// reader runs in a job that ends with quire-open.exe, so it never outlives
// the copy's keeper. quire-open.exe waits for the reader, deletes the copy
// and its folder and ends with the reader's status. Ended from outside, it
// may leave the folder (and, where the system keeps a program's file while
// it runs, the copy): the next quire-open.exe removes them. While a run
// lasts, its copy and folder are held so that nothing else can delete them.
// Failures are shown in a message box: a GUI program's standard error goes
// nowhere.
#define _CRT_RAND_S  // rand_s: the system's random numbers, for the folder's name
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>

#include "open_command.h"
#include "opener_system.h"
#include "platform/utf16.h"
#include "platform/windows_user.h"

namespace {

constexpr const wchar_t kReaderName[] = L"quire.exe";
constexpr const wchar_t kDemoName[] = L"quire-demo.quire";
// The longest name a copy is given, in UTF-16 units: the reader's title and
// its screenshots are named after it.
constexpr size_t kLongestCopyName = 96;
// A copy whose reader has only just ended may still be held by the system
// for a moment.
constexpr int kDeleteAttempts = 50;
constexpr DWORD kDeleteRetryMs = 20;
// A private folder's name: the prefix and 16 hexadecimal digits.
constexpr const wchar_t kFolderPrefix[] = L"quire-open-";
constexpr size_t kFolderNameLength = 11 + 16;
// What a keeper shares: everything but deleting, which is its own.
constexpr DWORD kKeeperSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;

bool setting_is(const wchar_t* name, const wchar_t* value) {
  const wchar_t* set = _wgetenv(name);
  return set && std::wcscmp(set, value) == 0;
}

// The folder this program lies in, ending in a backslash.
std::wstring this_programs_folder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return L"";
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::string failed(const char* what) { return std::string(what) + ": " + system_error_text(GetLastError()); }

// The copy's file name: the sent file's as a program's (its extension, .exe
// or another, gives way to .exe), no longer than kLongestCopyName.
std::wstring copy_name(const std::string& sent_name) {
  std::wstring name = utf16_from_utf8(sent_name);
  const size_t dot = name.find_last_of(L'.');
  if (dot != std::wstring::npos && dot > 0) name.resize(dot);
  if (name.size() > kLongestCopyName - 4) {
    name.resize(kLongestCopyName - 4);
    if (name.back() >= 0xD800 && name.back() < 0xDC00) name.pop_back();  // half a character
  }
  return (name.empty() ? L"quire" : name) + L".exe";
}

// The handle that holds the folder while the run lasts, and deletes it when
// it closes if it is empty then.
HANDLE folder_keeper(const std::wstring& folder) {
  HANDLE keeper = CreateFileW(folder.c_str(), DELETE, kKeeperSharing, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  return keeper == INVALID_HANDLE_VALUE ? nullptr : keeper;
}

// A new folder in the user's temporary folder under an unpredictable name,
// that the user's account alone may open; its path ending in a backslash,
// and the handle that holds it (folder_keeper).
bool make_private_folder(std::wstring* folder, HANDLE* keeper, std::string* error) {
  const std::wstring temp = user_temp_folder();
  PSECURITY_DESCRIPTOR descriptor = user_only_descriptor();
  if (temp.empty() || !descriptor) {
    *error = "no private temporary folder for the reader's copy";
    return false;
  }
  SECURITY_ATTRIBUTES security = {sizeof security, descriptor, FALSE};
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned int high = 0, low = 0;
    if (rand_s(&high) != 0 || rand_s(&low) != 0) break;
    wchar_t leaf[40];
    std::swprintf(leaf, sizeof leaf / sizeof leaf[0], L"%ls%08x%08x", kFolderPrefix, high, low);
    const std::wstring path = system_path(utf8_from_utf16(temp + leaf).c_str());
    if (CreateDirectoryW(path.c_str(), &security)) {
      if ((*keeper = folder_keeper(path))) {
        *folder = path + L"\\";
        return true;
      }
      // Another quire-open.exe may take an empty folder for an abandoned
      // one before it is held: then another name is tried.
      const DWORD why = GetLastError();
      RemoveDirectoryW(path.c_str());
      SetLastError(why);
      if (why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND) continue;
      break;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  *error = failed("cannot make a private folder for the reader's copy");
  return false;
}

// The copy, and the handle that deletes it when it closes. Null with the
// reason when it cannot be made.
HANDLE make_copy(const std::wstring& path, const std::vector<uint8_t>& image, std::string* error) {
  SECURITY_ATTRIBUTES security = {sizeof security, user_only_descriptor(), FALSE};
  // The keeper is made first, so that no way out leaves the copy behind; it
  // asks for no more than deleting and shares reading and writing, so that
  // the writer below and then the system loading the reader may open the
  // file, and nothing else may delete it.
  HANDLE keeper = CreateFileW(path.c_str(), DELETE, kKeeperSharing, &security, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (keeper == INVALID_HANDLE_VALUE) {
    *error = failed("cannot make the reader's copy");
    return nullptr;
  }
  HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool written = writer != INVALID_HANDLE_VALUE;
  for (size_t done = 0; written && done < image.size();) {
    DWORD wrote = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(image.size() - done, 1u << 24));
    written = WriteFile(writer, image.data() + done, chunk, &wrote, nullptr) && wrote > 0;
    done += wrote;
  }
  if (!written) *error = failed("cannot write the reader's copy");
  if (writer != INVALID_HANDLE_VALUE && !CloseHandle(writer) && written) {
    *error = failed("cannot write the reader's copy");
    written = false;
  }
  if (!written) {
    CloseHandle(keeper);
    return nullptr;
  }
  return keeper;
}

// Standard input, output and error of this process, for the reader to
// write where quire-open.exe would (a console, a file, or nowhere).
void hand_on_standard_handles(STARTUPINFOW* startup) {
  const DWORD which[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  HANDLE* into[] = {&startup->hStdInput, &startup->hStdOutput, &startup->hStdError};
  for (int i = 0; i < 3; ++i) {
    HANDLE handle = GetStdHandle(which[i]);
    if (handle == INVALID_HANDLE_VALUE) handle = nullptr;
    if (handle) SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    *into[i] = handle;
  }
  startup->dwFlags |= STARTF_USESTDHANDLES;
}

// Runs the copy at `path` in a job that ends with this process, and waits
// for it: its exit status, or -1.
int run_and_wait(const std::wstring& path, std::string* error) {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!job || !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    *error = failed("cannot make a job for the reader");
    if (job) CloseHandle(job);
    return -1;
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  hand_on_standard_handles(&startup);
  std::wstring command_line = L"\"" + path + L"\"";
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(path.c_str(), command_line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                      nullptr, &startup, &process)) {
    *error = failed("cannot run the reader");
    CloseHandle(job);
    return -1;
  }
  // Windows 7 puts no job inside another: where quire-open.exe runs in one
  // already (some launchers start programs so), the reader runs all the
  // same, only without ending with it.
  AssignProcessToJobObject(job, process.hProcess);
  ResumeThread(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = static_cast<DWORD>(-1);
  const bool ended = GetExitCodeProcess(process.hProcess, &status);
  if (!ended) *error = failed("cannot tell how the reader ended");
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(job);
  return ended ? static_cast<int>(status) : -1;
}

bool is_private_folder_name(const wchar_t* name) {
  if (std::wcslen(name) != kFolderNameLength || std::wcsncmp(name, kFolderPrefix, 11) != 0) return false;
  for (const wchar_t* c = name + 11; *c; ++c)
    if (!std::iswxdigit(*c)) return false;
  return true;
}

// The folders (and copies) that runs ended from outside left in the
// temporary folder. Those of runs still going are held and stay.
void remove_abandoned_copies() {
  const std::wstring temp = user_temp_folder();
  if (temp.empty()) return;
  WIN32_FIND_DATAW found;
  HANDLE folders = FindFirstFileW((temp + kFolderPrefix + L"*").c_str(), &found);
  if (folders == INVALID_HANDLE_VALUE) return;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !is_private_folder_name(found.cFileName)) continue;
    const std::wstring folder = temp + found.cFileName + L"\\";
    WIN32_FIND_DATAW inside;
    HANDLE files = FindFirstFileW((folder + L"*").c_str(), &inside);
    if (files != INVALID_HANDLE_VALUE) {
      do {
        if (!(inside.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW((folder + inside.cFileName).c_str());
      } while (FindNextFileW(files, &inside));
      FindClose(files);
    }
    RemoveDirectoryW((temp + found.cFileName).c_str());
  } while (FindNextFileW(folders, &found));
  FindClose(folders);
}

// Lets go of the copy (which deletes it) and removes its folder, waiting a
// little for the system to let go of a reader that has just ended.
void remove_copy(HANDLE keeper, HANDLE folder_keeper, const std::wstring& copy, const std::wstring& folder) {
  CloseHandle(keeper);
  for (int attempt = 0; attempt < kDeleteAttempts; ++attempt) {
    if (GetFileAttributesW(copy.c_str()) == INVALID_FILE_ATTRIBUTES || DeleteFileW(copy.c_str())) break;
    Sleep(kDeleteRetryMs);
  }
  CloseHandle(folder_keeper);
  RemoveDirectoryW(folder.c_str());
}

}  // namespace

std::string local_reader_path() { return utf8_from_utf16(this_programs_folder() + kReaderName); }

std::string demo_beside_this_program() {
  const std::wstring demo = this_programs_folder() + kDemoName;
  const DWORD attributes = GetFileAttributesW(demo.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return "";
  return utf8_from_utf16(demo);
}

std::string file_name_of(const std::string& path) {
  const std::string name = path.substr(path.find_last_of("\\/") + 1);
  return name.empty() ? "quire" : name;
}

void tell_failure(const std::string& file, const std::string& reason) {
  std::fprintf(stderr, "quire-open: %s: %s\n", file.c_str(), reason.c_str());
  std::fflush(stderr);
  if (setting_is(L"QUIRE_NO_DIALOG", L"1") || setting_is(L"QUIRE_VIDEO", L"headless")) return;
  const std::wstring text = utf16_from_utf8(file + "\n\ncannot be shown: " + reason);
  MessageBoxW(nullptr, text.c_str(), L"quire-open", MB_OK | MB_ICONERROR);
}

void hand_on_setting(const char* name, const std::string& value) {
  SetEnvironmentVariableW(utf16_from_utf8(name).c_str(), utf16_from_utf8(value).c_str());
}

int run_bound_reader(const std::vector<uint8_t>& image, const std::string& sent_name, std::string* error) {
  remove_abandoned_copies();
  std::wstring folder;
  HANDLE folder_deleter = nullptr;
  if (!make_private_folder(&folder, &folder_deleter, error)) return -1;
  const std::wstring copy = system_path(utf8_from_utf16(folder + copy_name(sent_name)).c_str());
  const std::wstring folder_path = folder.substr(0, folder.size() - 1);
  HANDLE keeper = make_copy(copy, image, error);
  if (!keeper) {
    CloseHandle(folder_deleter);
    RemoveDirectoryW(folder_path.c_str());
    return -1;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  const int status = run_and_wait(copy, error);
  remove_copy(keeper, folder_deleter, copy, folder_path);
  return status;
}

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(utf8_from_utf16(argv[i]));
  return open_command(arguments);
}
