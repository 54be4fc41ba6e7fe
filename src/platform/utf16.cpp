/*
 * Converts text between UTF-8 and UTF-16 in two passes, the first to measure and the second to
 * fill a string of that size, and uses this to prepare paths for wide-character system calls.
 */
#include "platform/utf16.h"

#include <windows.h>

#include <climits>

std::wstring utf16_from_utf8(std::string_view text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int length = static_cast<int>(text.size());
  // Given an explicit length, the call counts no terminator, so the result is the exact string
  // size; 0 means the input was refused.
  const int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  if (wide <= 0) return {};
  std::wstring converted(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, converted.data(), wide);
  return converted;
}

std::string utf8_from_utf16(std::wstring_view text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int length = static_cast<int>(text.size());
  const int narrow =
      WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (narrow <= 0) return {};
  std::string converted(static_cast<size_t>(narrow), '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, converted.data(), narrow,
                      nullptr, nullptr);
  return converted;
}

std::wstring system_path(const char* path) {
  std::wstring wide = utf16_from_utf8(path ? path : "");
  // The bound is 260 - 12 = 248: a shorter path, or one already prefixed, is returned as
  // converted, even when relative.
  if (wide.size() < MAX_PATH - 12 || wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  // On success this count leaves out the terminator that needed includes, so it is smaller than
  // needed.
  if (length == 0 || length >= needed) return wide;
  full.resize(length);
  // \\server\share\... becomes \\?\UNC\server\share\...
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}
