#include "web.h"

#include <array>
#include <filesystem>
#include <system_error>
#include <vector>

#include "bound_file.h"
#include "output_folder.h"
#include "whole_files.h"

namespace fs = std::filesystem;

namespace {

// What make web builds: the page and the reader it starts.
constexpr std::array<const char*, 9> kSiteFiles = {
    "index.html",        "quire-page.css", "quire-page.js",  "quire-stamp.js", "quire-reading.css",
    "quire-reading.js",  "quire-touch.js", "quire.js",       "quire.wasm",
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

bool is_site_file(const std::string& name) {
  for (const char* file : kSiteFiles)
    if (name == file) return true;
  return false;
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
    BoundIssue bound;
    if (!read_whole_file(issue, &issue_bytes, error)) return false;
    if (!read_bound_issue(issue_bytes, &bound, error)) {
      *error = issue + ": " + *error;
      return false;
    }
    issue_name = fs::path(issue).filename().string();
    if (is_site_file(issue_name)) {
      *error = issue + ": the page has a file of that name; copy the issue under another name first";
      return false;
    }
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
