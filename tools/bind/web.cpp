#include "web.h"

#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "bound_file.h"
#include "output_folder.h"
#include "binding.h"
#include "portable_file.h"
#include "precompressed.h"
#include "recovery.h"
#include "whole_files.h"

namespace fs = std::filesystem;

namespace {

// What make web builds: the page with its scripts, the app's manifest,
// service worker and icons, and the reader it starts.
const std::vector<std::string> kPageFiles = {
    "index.html",        "quire-page.css",     "quire-page.js",    "quire-stamp.js",
    "quire-fetch.js",    "quire-fit.js",       "quire-fullscreen.js", "quire-settings.js",
    "quire-offline.js",  "quire-run.js",       "quire-sw.js",      "quire.webmanifest",
    "quire-reading.css", "quire-reading.js",   "quire-touch.js",   "quire.svg",
    "quire-128.png",     "quire-256.png",      "quire.js",         "quire.wasm",
};
// What a page of its own that embeds an issue needs: the element's script
// and everything it loads.
const std::vector<std::string> kEmbedFiles = {
    "quire-embed.js", "quire-stamp.js",      "quire-fetch.js", "quire-fit.js",
    "quire-fullscreen.js", "quire-run.js", "quire.js",       "quire.wasm",
};
constexpr const char* kPage = "index.html";
constexpr const char* kExamplePage = "example.html";
// The page's placeholder for the issue it opens by itself.
constexpr const char* kIssuePlaceholder = "<meta name=\"quire-issue\" content=\"\">";
// The name the example page holds when no issue is written beside it.
constexpr const char* kExampleIssue = "issue.quire";

// The name as one path segment of a URL: everything but the unreserved
// characters percent-encoded, so it is also safe inside an HTML attribute.
std::string url_segment(const std::string& name) {
  // Works on bytes, not characters: a space becomes %20, and a byte 0xE9 gives kHex[14] and
  // kHex[9], so %E9. The loop variable is unsigned because a negative char would index outside
  // kHex.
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

// The name as text of an HTML page.
std::string html_text(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

// Writes the file and, where smaller, its precompressed copies.
bool write_with_copies(OutputFolder* folder, const std::string& name, const std::vector<uint8_t>& bytes,
                       std::string* error) {
  if (!folder->write(name, bytes, false, error)) return false;
  std::vector<uint8_t> copy;
  if (!gzip_copy(bytes, &copy, error)) return false;
  if (copy.size() < bytes.size() && !folder->write(name + ".gz", copy, false, error)) return false;
  if (!brotli_available()) return true;
  if (!brotli_copy(bytes, &copy, error)) return false;
  return copy.size() >= bytes.size() || folder->write(name + ".br", copy, false, error);
}

}  // namespace

std::string default_web_reader_dir() {
  // The link names the running program, so /opt/quire/quire-bind gives /opt/quire/web. If it
  // cannot be read, the result is relative to the current directory.
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "web";
  return (self.parent_path() / "web").string();
}

bool name_issue_in_page(std::string* page, const std::string& issue_name, size_t issue_size) {
  const size_t at = page->find(kIssuePlaceholder);
  if (at == std::string::npos) return false;
  const std::string named = "<meta name=\"quire-issue\" content=\"" + url_segment(issue_name) +
                            "\" data-size=\"" + std::to_string(issue_size) + "\">";
  page->replace(at, std::char_traits<char>::length(kIssuePlaceholder), named);
  return true;
}

std::string embed_example_page(const std::string& issue_name) {
  const std::string title = html_text(issue_name);
  const std::string src = url_segment(issue_name);
  return "<!doctype html>\n"
         "<html lang=\"en\">\n"
         "<head>\n"
         "<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<title>" + title + "</title>\n"
         "<script src=\"quire-embed.js\"></script>\n"
         "<style>\n"
         "  body { max-width: 44em; margin: 2em auto; padding: 0 1em; font: 16px/1.5 system-ui, sans-serif; }\n"
         "  quire-issue { width: min(100%, 640px); }\n"
         "</style>\n"
         "</head>\n"
         "<body>\n"
         "<h1>" + title + "</h1>\n"
         "<p>This page holds the issue with one script and one element. Click the issue to read it "
         "with the keyboard and the mouse; its button shows it full screen.</p>\n"
         "<quire-issue src=\"" + src + "\"></quire-issue>\n"
         "<p>In a page of your own, on the same site:</p>\n"
         "<pre><code>&lt;script src=\"quire-embed.js\"&gt;&lt;/script&gt;\n"
         "&lt;quire-issue src=\"" + src + "\"&gt;&lt;/quire-issue&gt;</code></pre>\n"
         "</body>\n"
         "</html>\n";
}

bool web_command(const WebRequest& request, std::string* error) {
  const std::string& issue = request.issue;
  const std::vector<std::string>& files = request.embed ? kEmbedFiles : kPageFiles;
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
    // (No file of the site ends in .quire: the name is never one of theirs.)
    issue_name = portable_name(fs::path(issue).filename().string());
  }

  std::vector<std::vector<uint8_t>> site(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    const fs::path source = fs::path(reader_dir) / files[i];
    if (!read_whole_file(source.string(), &site[i], error)) {
      *error = "no web reader in " + reader_dir + " (make web builds it; --reader names another): " + *error;
      return false;
    }
    if (!issue_name.empty() && files[i] == kPage) {
      std::string page(site[i].begin(), site[i].end());
      if (!name_issue_in_page(&page, issue_name, issue_bytes.size())) {
        *error = source.string() + " has no place for the issue's name: not this quire's page";
        return false;
      }
      site[i].assign(page.begin(), page.end());
    }
  }

  OutputFolder folder;
  if (!folder.open(request.out, error)) return false;
  for (size_t i = 0; i < files.size(); ++i)
    if (!write_with_copies(&folder, files[i], site[i], error)) return false;
  if (request.embed) {
    const std::string example = embed_example_page(issue_name.empty() ? kExampleIssue : issue_name);
    if (!write_with_copies(&folder, kExamplePage, {example.begin(), example.end()}, error)) return false;
  }
  if (!issue_name.empty() && !write_with_copies(&folder, issue_name, issue_bytes, error)) return false;
  return folder.commit(error);
}
