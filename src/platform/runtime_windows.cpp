// The run-time services' part on Windows. Paths are UTF-8 in the reader and
// UTF-16 at the system's API.
//
// Temporary files lie in the user's temporary folder (GetTempPathW) under
// unpredictable names, with an access list that lets in the user's account
// alone. Each is created to be deleted when its last handle closes, and the
// run holds one handle of its own until it deletes the file: however the
// process ends (Esc, a failure, the window closed, the console's control
// events, a crash or a kill), the system removes what is left.
#define _CRT_RAND_S  // rand_s: the system's random numbers, for the names
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/runtime.h"
#include "platform/machine.h"
#include "platform/runtime_system.h"
#include "platform/utf16.h"
#include "platform/windows_user.h"

namespace {

// A temporary file of this run. `keeper` is the run's own handle, null when
// the slot is free; it is taken with an atomic exchange, since the console's
// control handler runs on a thread of its own.
struct TempFile {
  char name[kTempNameCapacity] = {};
  std::wstring path;  // as the system takes it
  void* volatile keeper = nullptr;
};
constexpr int kMaxTempFiles = 32;
TempFile temp_files[kMaxTempFiles];

// Names that exist already are skipped; this many in a row means something
// else is wrong.
constexpr int kNameAttempts = 100;

// Keeps why a temporary file could not be made, cut to its record's room.
void keep_temp_failure(const std::string& note) {
  std::snprintf(machine.runtime.temp_failure, sizeof machine.runtime.temp_failure, "%s", note.c_str());
}

void note_temp_failure(const std::wstring& folder, DWORD error) {
  keep_temp_failure("cannot make a temporary file in '" + utf8_from_utf16(folder) + "' (TEMP): error " +
                    std::to_string(error));
}

// Deletes the file and lets go of the run's handle: the slot is free again.
void delete_temp_file(TempFile& file) {
  HANDLE keeper = InterlockedExchangePointer(&file.keeper, nullptr);
  if (!keeper) return;
  DeleteFileW(file.path.c_str());
  CloseHandle(keeper);
}

BOOL WINAPI on_console_event(DWORD) {
  delete_temp_files();
  return FALSE;  // the next handler, or the system's, ends the process
}

// The access, creation rule and descriptor flags of a std::fopen mode.
struct OpenMode {
  DWORD access = 0, creation = 0;
  int flags = 0;
};

bool parse_mode(const char* mode, OpenMode* parsed) {
  switch (mode[0]) {
    case 'r': *parsed = {GENERIC_READ, OPEN_EXISTING, _O_RDONLY}; break;
    case 'w': *parsed = {GENERIC_WRITE, CREATE_ALWAYS, _O_WRONLY}; break;
    case 'a': *parsed = {FILE_APPEND_DATA, OPEN_ALWAYS, _O_WRONLY | _O_APPEND}; break;
    default: return false;
  }
  parsed->flags |= _O_TEXT;
  for (const char* m = mode + 1; *m; ++m) {
    if (*m == 'b') parsed->flags = (parsed->flags & ~_O_TEXT) | _O_BINARY;
    if (*m == '+') {
      parsed->access = GENERIC_READ | (mode[0] == 'a' ? FILE_APPEND_DATA : GENERIC_WRITE);
      parsed->flags = (parsed->flags & ~(_O_RDONLY | _O_WRONLY)) | _O_RDWR;
    }
  }
  return true;
}

// A stream over a handle of the system; the handle is the stream's to close.
// Null (the handle closed) when the C runtime cannot take it.
std::FILE* stream_of_handle(HANDLE handle, int flags, const char* mode) {
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
  if (descriptor < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* stream = _fdopen(descriptor, mode);
  if (!stream) _close(descriptor);  // closes the handle too
  return stream;
}

}  // namespace

void delete_temp_files() {
  for (TempFile& file : temp_files) delete_temp_file(file);
}

std::string temp_failure_note() { return machine.runtime.temp_failure; }

TempFileMade make_temp_file(char* name, size_t capacity, OwnedFile* file) {
  machine.runtime.temp_failure[0] = '\0';
  TempFile* slot = nullptr;
  for (TempFile& candidate : temp_files)
    if (!candidate.keeper) {
      slot = &candidate;
      break;
    }
  if (!slot) return TempFileMade::kNoName;
  const std::wstring folder = user_temp_folder();
  PSECURITY_DESCRIPTOR descriptor = user_only_descriptor();
  if (folder.empty() || !descriptor) {
    note_temp_failure(folder, GetLastError());
    return TempFileMade::kNotCreated;
  }
  SECURITY_ATTRIBUTES security = {sizeof security, descriptor, FALSE};
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    unsigned int high = 0, low = 0;
    if (rand_s(&high) != 0 || rand_s(&low) != 0) return TempFileMade::kNoName;
    wchar_t leaf[32];
    std::swprintf(leaf, sizeof leaf / sizeof leaf[0], L"quire-%08x%08x.tmp", high, low);
    const std::string utf8 = utf8_from_utf16(folder + leaf);
    if (utf8.empty() || utf8.size() >= capacity || utf8.size() >= kTempNameCapacity)
      return TempFileMade::kNoName;
    const std::wstring path = system_path(utf8.c_str());
    HANDLE keeper = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &security,
                                CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                                nullptr);
    if (keeper == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS) continue;
      note_temp_failure(folder, error);
      return TempFileMade::kNotCreated;
    }
    std::memcpy(slot->name, utf8.c_str(), utf8.size() + 1);
    slot->path = path;
    InterlockedExchangePointer(&slot->keeper, keeper);
    // The stream writes through a second handle of the file just made, so
    // it is that file whatever has happened to its name since.
    HANDLE writer = nullptr;
    std::FILE* stream = nullptr;
    if (DuplicateHandle(GetCurrentProcess(), keeper, GetCurrentProcess(), &writer, 0, FALSE,
                        DUPLICATE_SAME_ACCESS))
      stream = stream_of_handle(writer, _O_WRONLY | _O_BINARY, "wb");
    if (!stream) {
      delete_temp_file(*slot);
      return TempFileMade::kNotCreated;
    }
    file->reset(stream);
    std::memcpy(name, utf8.c_str(), utf8.size() + 1);
    return TempFileMade::kMade;
  }
  return TempFileMade::kNotCreated;
}

bool delete_file(const char* name) {
  for (TempFile& file : temp_files)
    if (file.keeper && std::strcmp(file.name, name) == 0) {
      // Deleting a file that is still open elsewhere succeeds: it goes when
      // the last handle closes.
      const bool removed = DeleteFileW(file.path.c_str());
      HANDLE keeper = InterlockedExchangePointer(&file.keeper, nullptr);
      if (keeper) CloseHandle(keeper);
      return removed;
    }
  return DeleteFileW(system_path(name).c_str());
}

std::FILE* open_file(const char* path, const char* mode) {
  OpenMode parsed;
  if (!path || !mode || !parse_mode(mode, &parsed)) return nullptr;
  const std::wstring wide = system_path(path);
  if (wide.empty()) return nullptr;
  HANDLE file = CreateFileW(wide.c_str(), parsed.access,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            parsed.creation, FILE_ATTRIBUTE_NORMAL, nullptr);
  return file == INVALID_HANDLE_VALUE ? nullptr : stream_of_handle(file, parsed.flags, mode);
}

bool read_small_file(const char* path, size_t limit, std::string* text, std::string* why, bool* missing) {
  text->clear();
  if (missing) *missing = false;
  const std::wstring wide = path ? system_path(path) : std::wstring();
  HANDLE file = wide.empty() ? INVALID_HANDLE_VALUE
                             : CreateFileW(wide.c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (missing) *missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    const DWORD attributes = wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
    *why = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
               ? "a folder, not a file"
               : "cannot be opened (error " + std::to_string(error) + ")";
    return false;
  }
  auto refuse = [&](const std::string& reason) {
    *why = reason;
    text->clear();
    CloseHandle(file);
    return false;
  };
  if (GetFileType(file) != FILE_TYPE_DISK) return refuse("not a regular file");
  const std::string too_large = "larger than " + std::to_string(limit) + " bytes";
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(file, &size)) return refuse("cannot be read (error " + std::to_string(GetLastError()) + ")");
  if (static_cast<uint64_t>(size.QuadPart) > limit) return refuse(too_large);
  char block[4096];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, block, sizeof block, &got, nullptr))
      return refuse("cannot be read (error " + std::to_string(GetLastError()) + ")");
    if (got == 0) break;
    if (text->size() + got > limit) return refuse(too_large);  // it grew
    text->append(block, got);
  }
  CloseHandle(file);
  return true;
}

int open_read_descriptor(const char* path) {
  HANDLE file = CreateFileW(system_path(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
  if (descriptor < 0) CloseHandle(file);
  return descriptor;
}

long read_descriptor_at(int descriptor, uint64_t position, void* into, size_t size) {
  HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
  if (file == INVALID_HANDLE_VALUE) return -1;
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(position);
  at.OffsetHigh = static_cast<DWORD>(position >> 32);
  DWORD got = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
  if (ReadFile(file, into, wanted, &got, &at)) return static_cast<long>(got);
  return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
}

bool seek_descriptor(int descriptor, int64_t position) {
  return _lseeki64(descriptor, position, SEEK_SET) >= 0;
}

void close_descriptor(int descriptor) { _close(descriptor); }

std::string environment_text(const char* name) {
  const wchar_t* value = _wgetenv(utf16_from_utf8(name).c_str());
  return value ? utf8_from_utf16(value) : "";
}

std::string running_executable_path(const char* argv0) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return argv0 ? argv0 : "";
    if (length < buffer.size()) {
      std::string path = utf8_from_utf16(std::wstring_view(buffer.data(), length));
      return path.empty() && argv0 ? argv0 : path;
    }
    buffer.resize(buffer.size() * 2);  // cut short: try again with room
  }
}

std::string running_executable_name() {
  const std::string path = running_executable_path(nullptr);
  return path.substr(path.find_last_of("\\/") + 1);
}

void install_termination_cleanup() { SetConsoleCtrlHandler(on_console_event, TRUE); }

// Temporary files go with the process that made them (see above): no run
// leaves a folder or a file behind.
void remove_abandoned_temp_folders() {}
