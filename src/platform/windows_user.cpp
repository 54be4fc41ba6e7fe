/*
 * Answers questions about the current user from the process token, the environment and the
 * system's message table. Text is kept as UTF-16 for the system's calls and passes through UTF-8
 * where system_path or the caller needs it. Failures come back as null, an empty string or a
 * numbered text, not as exceptions of their own.
 */
#include "platform/windows_user.h"

#include <sddl.h>

#include "platform/utf16.h"

namespace {

// An environment variable's value at any length; empty when it is not set.
std::wstring environment_value(const wchar_t* name) {
  // With no buffer the call returns the size including the NUL, or 0 when the variable is not set.
  // The second call returns the length without the NUL; a result not below the size means the
  // value grew in between, and it is dropped.
  std::wstring value(GetEnvironmentVariableW(name, nullptr, 0), L'\0');
  if (value.empty()) return {};
  const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
  value.resize(length < value.size() ? length : 0);
  return value;
}

}  // namespace

PSECURITY_DESCRIPTOR user_only_descriptor() {
  static PSECURITY_DESCRIPTOR descriptor = nullptr;
  // Later calls return this same pointer, so callers must not free it. A failure is not
  // remembered: the next call tries again.
  if (descriptor) return descriptor;
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return nullptr;
  DWORD size = 0;
  // This call only fetches the size, as the SID's length varies.
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::string buffer(size, '\0');
  wchar_t* sid = nullptr;
  if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
      ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
    const std::wstring sddl = L"D:P(A;;FA;;;" + std::wstring(sid) + L")";
    LocalFree(sid);
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr))
      descriptor = nullptr;
  }
  CloseHandle(token);
  return descriptor;
}

std::wstring user_temp_folder() {
  wchar_t folder[MAX_PATH + 2];  // the longest answer GetTempPathW gives, with its NUL
  const DWORD length = GetTempPathW(MAX_PATH + 2, folder);
  if (length > 0 && length <= MAX_PATH + 1) return std::wstring(folder, length);
  for (const wchar_t* name : {L"TMP", L"TEMP", L"USERPROFILE"}) {
    const std::wstring value = environment_value(name);
    if (value.empty()) continue;
    std::wstring path = system_path(utf8_from_utf16(value).c_str());
    // A value that cannot be converted ends the search; the remaining names are not tried.
    if (path.empty()) return {};
    if (path.back() != L'\\') path += L'\\';
    return path;
  }
  return {};
}

std::string system_error_text(unsigned long code) {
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
