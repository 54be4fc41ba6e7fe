#include "web.h"

#include <array>
#include <filesystem>
#include <system_error>
#include <vector>

#include "bound_file.h"
#include "objects.h"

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

bool is_site_file(const std::string& name) {
  for (const char* file : kSiteFiles)
    if (name == file) return true;
  return false;
}

bool write_file(const fs::path& path, const std::vector<uint8_t>& bytes, std::string* error) {
  return write_file_atomically(path.string(), bytes, false, error);
}

}  // namespace

std::string default_web_reader_dir() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "web";
  return (self.parent_path() / "web").string();
}

bool parse_web_arguments(int argc, char** argv, WebArguments* args) {
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-o" && i + 1 < argc) args->out = argv[++i];
    else if (a == "--reader" && i + 1 < argc) args->reader = argv[++i];
    else if (!a.empty() && a[0] != '-' && args->issue.empty()) args->issue = a;
    else return false;
  }
  return !args->out.empty();
}

bool name_issue_in_page(std::string* page, const std::string& issue_name) {
  const size_t at = page->find(kIssuePlaceholder);
  if (at == std::string::npos) return false;
  const std::string named = "<meta name=\"quire-issue\" content=\"" + url_segment(issue_name) + "\">";
  page->replace(at, std::char_traits<char>::length(kIssuePlaceholder), named);
  return true;
}

bool web_command(const WebArguments& args, std::string* error) {
  const std::string& issue = args.issue;
  const std::string& out = args.out;
  const std::string reader_dir = args.reader.empty() ? default_web_reader_dir() : args.reader;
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
  }

  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec) {
    *error = "cannot make the folder " + out + ": " + ec.message();
    return false;
  }
  for (size_t i = 0; i < kSiteFiles.size(); ++i) {
    std::vector<uint8_t> bytes = site[i];
    if (!issue_name.empty() && std::string(kSiteFiles[i]) == kPage) {
      std::string page(bytes.begin(), bytes.end());
      if (!name_issue_in_page(&page, issue_name)) {
        *error = reader_dir + "/" + kPage + " has no place for the issue's name: not this quire's page";
        return false;
      }
      bytes.assign(page.begin(), page.end());
    }
    if (!write_file(fs::path(out) / kSiteFiles[i], bytes, error)) return false;
  }
  return issue_name.empty() || write_file(fs::path(out) / issue_name, issue_bytes, error);
}
