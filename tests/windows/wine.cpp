#include "windows/wine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

std::string windows_reader_path() { return QUIRE_WINDOWS_BUILD "/quire.exe"; }
std::string windows_opener_path() { return QUIRE_WINDOWS_BUILD "/quire-open.exe"; }

// Wine keeps its server's folder in TMPDIR: in the prefix's own, which lives
// as long as the prefix (make_wine_prefix.sh makes it).
Environment wine_environment() {
  return {{"WINEPREFIX", QUIRE_WINE_PREFIX},
          {"TMPDIR", QUIRE_WINE_PREFIX "/tmp"},
          {"WINEDEBUG", "-all"},
          // No menus and icons made of the prefix's shortcuts in the user's home.
          {"WINEDLLOVERRIDES", "winemenubuilder.exe=d;mscoree,mshtml="},
          {"LC_ALL", "C.UTF-8"}};
}

namespace {

// A temporary file's name, the file made empty.
std::string temp_file(const char* stem) {
  std::string name = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  const int fd = mkstemp(name.data());
  EXPECT_GE(fd, 0) << "mkstemp: " << std::strerror(errno);
  if (fd >= 0) close(fd);
  return name;
}

std::string take_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reading uses the file up, so it must wait until the program has ended; a file that cannot be
  // opened gives "".
  std::remove(name.c_str());
  return text;
}

}  // namespace

ProcessResult run_under_wine(const std::vector<std::string>& argv, const Environment& env,
                             const RunOptions& options) {
  // Wine starts services of its own for the prefix, which outlive the
  // program and hold whatever standard output and error it had: read
  // through pipes, every run would last as long as they do. So the program
  // writes into files.
  const std::string out = temp_file("quire-wine-out"), err = temp_file("quire-wine-err");
  Environment all = wine_environment();
  all.insert(all.end(), env.begin(), env.end());
  all.insert(all.end(), {{"QUIRE_WINE_OUT", out}, {"QUIRE_WINE_ERR", err}});
  // After -c and its script, sh takes the next argument as $0 and the rest as "$@", so wine
  // becomes $0 and argv its arguments, spaces intact. exec replaces the shell, so the process id
  // is wine's and a signal sent to it reaches wine.
  std::vector<std::string> command = {"/bin/sh", "-c",
                                      "exec \"$0\" \"$@\" >\"$QUIRE_WINE_OUT\" 2>\"$QUIRE_WINE_ERR\"",
                                      QUIRE_WINE};
  command.insert(command.end(), argv.begin(), argv.end());
  ProcessResult result = run_process(command, all, options);
  result.out = take_file(out);
  result.err = take_file(err);
  return result;
}

ProcessResult run_windows_reader(const E2eFolder& folder, const std::string& reader,
                                 const std::string& script, const Environment& env,
                                 const std::vector<std::string>& args) {
  folder.write("script.txt", script);
  // Relative to the reader's current folder, which wine maps from the folder.
  Environment all = {{"QUIRE_VIDEO", "headless"}, {"QUIRE_SCRIPT", "script.txt"}};
  all.insert(all.end(), env.begin(), env.end());
  RunOptions options;
  options.cwd = folder.path();
  std::vector<std::string> argv = {reader};
  argv.insert(argv.end(), args.begin(), args.end());
  ProcessResult result = run_under_wine(argv, all, options);
  std::string unix_lines;
  for (size_t i = 0; i < result.out.size(); ++i)
    if (!(result.out[i] == '\r' && i + 1 < result.out.size() && result.out[i + 1] == '\n'))
      unix_lines += result.out[i];
  result.out = unix_lines;
  return result;
}

std::string wine_temp_folder() { return std::string(QUIRE_WINE_PREFIX) + "/drive_c/" + QUIRE_WINE_TEMP; }
std::string wine_temp_folder_for_windows() { return std::string("C:\\") + QUIRE_WINE_TEMP; }

std::string wine_user_folder() {
  std::error_code ec;
  // With the error code, a missing users folder gives an empty walk, which ends in the failure
  // below instead of an exception.
  for (const auto& user : std::filesystem::directory_iterator(std::string(QUIRE_WINE_PREFIX) + "/drive_c/users", ec))
    if (user.path().filename() != "Public" && std::filesystem::is_directory(user.path() / "AppData"))
      return user.path().string();
  ADD_FAILURE() << "no user's folder in " << QUIRE_WINE_PREFIX;
  return "";
}

std::vector<std::string> reader_temp_files() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(wine_temp_folder(), ec)) {
    const std::string name = entry.path().filename().string();
    // rfind at position 0 tests for the prefix alone; a name with "quire-" further in does not
    // count.
    if (name.rfind("quire-", 0) == 0) names.push_back(name);
  }
  return names;
}
