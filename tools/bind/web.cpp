#include "web.h"

#include <array>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "bound_file.h"
#include "output_folder.h"
#include "binding.h"
#include "portable_file.h"
#include "recovery.h"
#include "whole_files.h"

namespace fs = std::filesystem;

namespace {

// What make web builds: the page and the reader it starts.
constexpr std::array<const char*, 6> kSiteFiles = {
    "index.html", "quire-page.css", "quire-page.js", "quire-stamp.js", "quire.js", "quire.wasm",
};
constexpr const char* kPage = "index.html";
// The page's placeholder for the issue it opens by itself.
constexpr const char* kIssuePlaceholder = "<meta name=\"quire-issue\" content=\"\">";

// The name as one path segment of a URL: everything but the unreserved
// characters percent-encoded, so it is also safe inside an HTML attribute.
std::string url_segment(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (unsigned char c : name) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    }
  }
  return encoded;
}

// The issue as a portable file: as it is when it is one, else taken out and
// bound onto the portable file's header. (The page shows what the reader
// makes of the issue, sound or not, as it always has.)
bool portable_issue(const std::vector<uint8_t>& sent, std::vector<uint8_t>* portable, std::string* error) {
  BoundIssue bound;
  if (!read_bound_issue(sent, &bound, error)) return false;
  if (is_portable_file(sent)) {
    *portable = sent;
    return true;
  }
  IssueOutline outline;
  std::vector<uint8_t> program;
  return recover_issue(sent, &outline, &program, error) &&
         bind_issue(portable_base(), outline, *outline.stamp, portable, error);
}

// A portable file's name for the issue in `name`: a Windows program's
// ending gives way to .quire, and a name without .quire gets it.
std::string portable_name(std::string name) {
  const auto ends_with = [&](const std::string& end) {
    if (name.size() < end.size()) return false;
    for (size_t i = 0; i < end.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(name[name.size() - end.size() + i])) != end[i]) return false;
    return true;
  };
  if (ends_with(".exe")) name.resize(name.size() - 4);
  return ends_with(kPortableExtension) ? name : name + kPortableExtension;
}


}  // namespace

std::string default_web_reader_dir() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "web";
  return (self.parent_path() / "web").string();
}

bool name_issue_in_page(std::string* page, const std::string& issue_name) {
  const size_t at = page->find(kIssuePlaceholder);
  if (at == std::string::npos) return false;
  const std::string named = "<meta name=\"quire-issue\" content=\"" + url_segment(issue_name) + "\">";
  page->replace(at, std::char_traits<char>::length(kIssuePlaceholder), named);
  return true;
}

bool web_command(const WebRequest& request, std::string* error) {
  const std::string& issue = request.issue;
  const std::string reader_dir = request.reader.empty() ? default_web_reader_dir() : request.reader;
  std::vector<uint8_t> issue_bytes;
  std::string issue_name;
  if (!issue.empty()) {
    std::vector<uint8_t> sent;
    if (!read_whole_file(issue, &sent, error)) return false;
    // The page reads the issue alone: the portable file is what it fetches,
    // never a program it would not run.
    if (!portable_issue(sent, &issue_bytes, error)) {
      *error = issue + ": " + *error;
      return false;
    }
    // (No file of the page ends in .quire.)
    issue_name = portable_name(fs::path(issue).filename().string());
  }

  std::vector<std::vector<uint8_t>> site(kSiteFiles.size());
  for (size_t i = 0; i < kSiteFiles.size(); ++i) {
    const fs::path source = fs::path(reader_dir) / kSiteFiles[i];
    if (!read_whole_file(source.string(), &site[i], error)) {
      *error = "no web reader in " + reader_dir + " (make web builds it; --reader names another): " + *error;
      return false;
    }
    if (!issue_name.empty() && std::string(kSiteFiles[i]) == kPage) {
      std::string page(site[i].begin(), site[i].end());
      if (!name_issue_in_page(&page, issue_name)) {
        *error = source.string() + " has no place for the issue's name: not this quire's page";
        return false;
      }
      site[i].assign(page.begin(), page.end());
    }
  }

  OutputFolder folder;
  if (!folder.open(request.out, error)) return false;
  for (size_t i = 0; i < kSiteFiles.size(); ++i)
    if (!folder.write(kSiteFiles[i], site[i], false, error)) return false;
  if (!issue_name.empty() && !folder.write(issue_name, issue_bytes, false, error)) return false;
  return folder.commit(error);
}
