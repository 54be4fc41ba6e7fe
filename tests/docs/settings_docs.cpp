// settings-docs: the README's table of settings and the ENVIRONMENT section
// of the quire(1) manual page, made from the settings table
// (src/host/common/settings.h), and the code held to that table.
//
//   settings-docs --check SOURCE_DIR   says what disagrees and exits 1: a
//                                      document's part that is not what the
//                                      table makes, a QUIRE_ variable the
//                                      code reads that the table lacks, or
//                                      one the table names that nothing reads
//   settings-docs --write SOURCE_DIR   writes both documents' parts afresh
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "host/common/settings.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kReadme = "README.md";
constexpr const char* kManPage = "data/man/quire.1.md";
// The README's part lies between these lines.
constexpr const char* kReadmeStart = "<!-- settings: made by settings-docs from src/host/common/settings.h -->\n";
constexpr const char* kReadmeEnd = "<!-- end of settings -->\n";
// The manual page's part is the whole section.
constexpr const char* kManStart = "# ENVIRONMENT\n\n";
constexpr const char* kManEnd = "\n# ";

std::string readme_part() {
  std::string out = "| variable | values | when not set | what it does |\n|---|---|---|---|\n";
  for (const Setting& s : kSettings)
    out += "| `" + std::string(s.name) + "` | " + std::string(s.values) + " | " + std::string(s.unset) +
           " | " + std::string(s.help) + " |\n";
  return out;
}

// Literal text in bold, as the manual pages write it.
std::string bold_literals(std::string_view text) {
  std::string out;
  for (char c : text) out += c == '`' ? std::string("**") : std::string(1, c);
  return out;
}

std::string man_part() {
  std::string out;
  for (const Setting& s : kSettings) {
    if (!out.empty()) out += "\n";
    std::string help = bold_literals(s.help);
    if (!help.empty() && help[0] >= 'a' && help[0] <= 'z') help[0] = static_cast<char>(help[0] - 'a' + 'A');
    out += "**" + std::string(s.name) + "**\n:   " + help + ". Values: " + bold_literals(s.values) +
           "; when not set: " + bold_literals(s.unset) + ".\n";
  }
  return out;
}

bool read_file(const fs::path& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  *text = all.str();
  return true;
}

// Where a document's part lies: [*from, *to).
bool find_part(const std::string& text, const char* start, const char* end, size_t* from, size_t* to) {
  const size_t at = text.find(start);
  if (at == std::string::npos) return false;
  *from = at + std::string(start).size();
  *to = text.find(end, *from);
  return *to != std::string::npos;
}

// Checks or writes one document's part; false when it disagrees (--check)
// or cannot be written.
bool document(const fs::path& path, const char* start, const char* end, const std::string& part, bool write) {
  std::string text;
  size_t from = 0, to = 0;
  if (!read_file(path, &text) || !find_part(text, start, end, &from, &to)) {
    std::printf("%s: no part for the settings (a line '%s')\n", path.c_str(), std::string(start, std::string(start).size() - 1).c_str());
    return false;
  }
  if (text.compare(from, to - from, part) == 0) return true;
  if (!write) {
    std::printf("%s: the settings are not as src/host/common/settings.h makes them; they should read:\n%s",
                path.c_str(), part.c_str());
    return false;
  }
  text.replace(from, to - from, part);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// The QUIRE_ names the code quotes, outside the table itself.
std::set<std::string> names_in_code(const fs::path& src) {
  const std::regex quoted("\"(QUIRE_[A-Z0-9_]+)\"");
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h") || entry.path().filename() == "settings.h")
      continue;
    std::string text;
    if (!read_file(entry.path(), &text)) continue;
    for (std::sregex_iterator m(text.begin(), text.end(), quoted), done; m != done; ++m) names.insert((*m)[1]);
  }
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc == 3 ? argv[1] : "";
  if (mode != "--check" && mode != "--write") {
    std::fprintf(stderr, "usage: settings-docs --check|--write SOURCE_DIR\n");
    return 2;
  }
  const fs::path root = argv[2];
  const bool write = mode == "--write";
  bool sound = document(root / kReadme, kReadmeStart, kReadmeEnd, readme_part(), write);
  sound = document(root / kManPage, kManStart, kManEnd, man_part(), write) && sound;

  std::set<std::string> in_table;
  for (const Setting& s : kSettings) in_table.insert(std::string(s.name));
  const std::set<std::string> read = names_in_code(root / "src");
  for (const std::string& name : read)
    if (!in_table.count(name)) {
      std::printf("src/ reads %s, which the settings table lacks\n", name.c_str());
      sound = false;
    }
  for (const std::string& name : in_table)
    if (!read.count(name)) {
      std::printf("the settings table names %s, which nothing in src/ reads\n", name.c_str());
      sound = false;
    }
  if (sound) std::printf("settings in order: %zu in the table, the README and the manual page\n", in_table.size());
  return sound ? 0 : 1;
}
