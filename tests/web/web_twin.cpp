/*
 * Replays a native run on the web reader from the same starting files and compares the two. The
 * object must be built before the native run, because its constructor records the folder;
 * expect_same_run then rewinds the folder to that record, runs the twin, compares, and restores
 * the native files. Folder states are held in memory as maps from relative path to bytes, which
 * serve both for restoring and for comparing. With no web reader folder set, nothing is recorded
 * or run.
 */
#include "web/web_twin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace fs = std::filesystem;

namespace {

// An unset variable reads as empty, since a std::string must not be built from null.
std::string setting(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

WebTwin::WebTwin(const std::string& folder) : folder_(folder), site_(setting("QUIRE_TEST_WEB_TWIN")) {
  if (!site_.empty()) before_ = files_in(folder_);
}

// Errors in the walk go to ec, so a folder that cannot be opened gives an empty map instead of an
// exception. Directories are not recorded.
WebTwin::Files WebTwin::files_in(const std::string& folder) {
  Files files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (it->is_regular_file()) files[fs::relative(it->path(), folder).string()] = read_bytes(it->path());
  }
  return files;
}

// present must be what the folder holds now: files it lists beyond wanted are removed, and those
// missing or different are rewritten. Files that already match are left untouched.
void WebTwin::put_back(const Files& wanted, const Files& present) const {
  for (const auto& [name, bytes] : present)
    if (!wanted.contains(name)) fs::remove(fs::path(folder_) / name);
  for (const auto& [name, bytes] : wanted) {
    const auto found = present.find(name);
    if (found != present.end() && found->second == bytes) continue;
    std::ofstream(fs::path(folder_) / name, std::ios::binary) << bytes;
  }
}

void WebTwin::expect_same_run(const std::vector<std::string>& argv, const Environment& env,
                              const ProcessResult& native) const {
  if (site_.empty()) return;
  const Files native_after = files_in(folder_);
  put_back(before_, native_after);  // the folder as the native run found it

  std::vector<std::string> web_argv = {setting("QUIRE_TEST_NODE"), setting("QUIRE_TEST_WEB_RUNNER"),
                                       site_};
  web_argv.insert(web_argv.end(), argv.begin(), argv.end());
  const ProcessResult web = run_process(web_argv, env, folder_);
  const Files web_after = files_in(folder_);

  // The variable holds the script's path; its text is read only to make failure messages complete.
  std::string script;
  for (const auto& [name, value] : env)
    if (name == "QUIRE_SCRIPT") script = read_bytes(value);
  const std::string run = "the web reader's run of " + argv[0] + " with the script\n" + script;
  // Compared even when the page refuses the issue, as only the wording may differ then.
  EXPECT_EQ(web.status, native.status) << run;
  // The page finds an issue's stamp block by its marker and identification.
  // A file whose block has lost them is refused by the page, where the
  // native reader, which holds the block in its memory, refuses it for a
  // wrong checksum: both refuse it, in their own words.
  const bool page_refused = web.err.find(" holds no quire issue: ") != std::string::npos;
  if (page_refused) {
    EXPECT_NE(native.out.find("This hypertext has become corrupted."), std::string::npos) << run;
  } else {
    EXPECT_EQ(web.out, native.out) << run;
    EXPECT_EQ(web.err, native.err) << run;
  }
  // Names that either run added or changed against the recorded state, each once. A snapshot that
  // both wrote is in both maps but is compared a single time.
  std::set<std::string> written;
  for (const Files* files : {&native_after, &web_after})
    for (const auto& entry : *files)
      if (!before_.contains(entry.first) || before_.at(entry.first) != entry.second)
        written.insert(entry.first);
  for (const std::string& name : written) {
    const auto n = native_after.find(name), w = web_after.find(name);
    if (n == native_after.end()) ADD_FAILURE() << "only the web reader wrote " << name << "; " << run;
    else if (w == web_after.end()) ADD_FAILURE() << "only the native reader wrote " << name << "; " << run;
    else if (n->second != w->second) ADD_FAILURE() << name << " differs between the readers; " << run;
  }
  // Nothing has written to the folder since web_after was taken, so it still describes what is
  // there.
  put_back(native_after, web_after);
}
