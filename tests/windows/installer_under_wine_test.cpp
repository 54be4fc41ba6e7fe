// quire-setup.exe under wine, on a private X server: installed silently for
// the user (the files, the Start-menu entry, the .quire association and the
// "Open with quire" verb in the prefix's registry; a .quire file opened by
// the command the association names shows the demo's cover), and removed
// silently with nothing of it left; installed and removed through its pages
// too; and for everyone, where a .quire file opens through the shell as a
// double-click opens it. (Wine's shell reads only the machine's file types,
// not the user's, which Windows merges over them: a per-user association is
// checked by its registry entries and the command they name.)
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "e2e/whole_issue_runs.h"
#include "windows/wine.h"
#include "windows/wine_window.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\quire";

// A path of this machine as Windows programs under wine name it (drive Z:
// is the root of the file system).
std::string windows_path(const std::string& path) {
  std::string windows = "Z:" + path;
  for (char& c : windows)
    if (c == '/') c = '\\';
  return windows;
}

// A value of a key, as reg query prints it; "" when there is none.
std::string registry_value(const std::string& key, const std::string& name = "") {
  std::vector<std::string> argv = {"reg", "query", key};
  if (name.empty()) argv.push_back("/ve");
  else argv.insert(argv.end(), {"/v", name});
  const ProcessResult r = run_under_wine(argv);
  const std::regex line("\\n\\s+\\S.*?\\s+REG_(?:SZ|DWORD|EXPAND_SZ)\\s+(.*?)\\r?\\n");
  std::smatch m;
  return r.status == 0 && std::regex_search(r.out, m, line) ? m[1].str() : "";
}

bool key_exists(const std::string& key) { return run_under_wine({"reg", "query", key}).status == 0; }

// A command line as the registry holds one: a quoted program, then
// arguments separated by blanks, "%1" standing for the file.
std::vector<std::string> command_words(const std::string& line, const std::string& file = "") {
  std::vector<std::string> words;
  for (size_t at = 0; at < line.size();) {
    if (line[at] == ' ') {
      ++at;
      continue;
    }
    const bool quoted = line[at] == '"';
    const size_t end = quoted ? line.find('"', at + 1) : line.find(' ', at);
    std::string word = line.substr(at + quoted, (end == std::string::npos ? line.size() : end) - at - quoted);
    words.push_back(word == "%1" ? file : word);
    at = end == std::string::npos ? line.size() : end + 1;
  }
  return words;
}

class InstallerUnderWineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.ok()) << "no X server (the test command runs these under Xvfb)";
    ASSERT_TRUE(fs::exists(QUIRE_SETUP)) << "no " << QUIRE_SETUP << " (make windows-installer makes it)";
    ASSERT_FALSE(fs::exists(user_folder())) << "quire is installed in the tests' prefix already";
    programs_existed_ = fs::exists(wine_user_folder() + "/AppData/Local/Programs");
    // The demo's cover, as the Linux reader shows it.
    const ProcessResult linux_run = linux_folder_.run_reader(
        QUIRE_OPEN_BIN, "snap cover.png\nquit\n", {QUIRE_BUILD_DIR "/quire-demo.quire"});
    ASSERT_EQ(linux_run.status, 1) << linux_run.err;
    folder_.copy(QUIRE_BUILD_DIR "/quire-demo.quire", "sent.quire");
  }

  static std::string user_folder() { return wine_user_folder() + "/AppData/Local/Programs/quire"; }
  static std::string all_users_folder() { return std::string(QUIRE_WINE_PREFIX) + "/drive_c/Program Files/quire"; }
  static std::string user_start_menu_entry() {
    return wine_user_folder() + "/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/quire.lnk";
  }

  // What a per-user install puts in place, each as built.
  void expect_installed_files(const std::string& folder) {
    EXPECT_TRUE(bytes_so_far(folder + "/quire.exe") == file_bytes(windows_reader_path()));
    EXPECT_TRUE(bytes_so_far(folder + "/quire-open.exe") == file_bytes(windows_opener_path()));
    EXPECT_TRUE(bytes_so_far(folder + "/quire-demo.quire") == file_bytes(QUIRE_BUILD_DIR "/quire-demo.quire"));
    EXPECT_TRUE(fs::exists(folder + "/uninstall.exe"));
  }

  // The reader a program shows the demo's cover in (opened from sent.quire,
  // under the name quire-open.exe gives its copy); it is closed afterwards.
  void expect_cover_shown(WindowRun& run) {
    const XWindow w = x_.window_titled("quire - sent.exe");
    ASSERT_NE(w, 0u) << "no reader's window";
    xdotool({"windowfocus", "--sync", std::to_string(w)});
    EXPECT_TRUE(run.screenshot_is(file_bytes(linux_folder_.path("cover.png")), "sent.exe")) << "the cover";
    x_.request_close(w);
  }

  // Runs the uninstaller as the registry's QuietUninstallString says, in
  // `root`, and waits until it has removed the folder and, last, its own
  // key (the uninstaller runs on as a copy of itself after the first
  // process ends).
  void uninstall_silently(const std::string& root, const std::string& folder) {
    const std::string key = root + "\\" + kUninstallKey;
    const std::string command = registry_value(key, "QuietUninstallString");
    ASSERT_NE(command, "") << "no QuietUninstallString";
    EXPECT_EQ(run_under_wine(command_words(command)).status, 0);
    EXPECT_TRUE(eventually([&] { return !fs::exists(folder) && !key_exists(key); })) << folder << " is left";
  }

  // Nothing of an install is left in `root` (HKCU or HKLM).
  void expect_no_registry_entries(const std::string& root) {
    for (const char* key : {"Software\\Classes\\.quire", "Software\\Classes\\quire.issue",
                            "Software\\Classes\\SystemFileAssociations\\.exe\\shell\\quire.open", kUninstallKey})
      EXPECT_FALSE(key_exists(root + "\\" + key)) << root << "\\" << key << " is left";
  }

  // A case that failed half way leaves no install for the next to find.
  void TearDown() override {
    if (key_exists("HKCU\\" + std::string(kUninstallKey))) uninstall_silently("HKCU", user_folder());
    if (key_exists("HKLM\\" + std::string(kUninstallKey))) uninstall_silently("HKLM", all_users_folder());
  }

  XServer x_;
  E2eFolder folder_, linux_folder_;
  bool programs_existed_ = false;
};

TEST_F(InstallerUnderWineTest, SilentlyForTheUserAndOutAgain) {
  const ProcessResult installed = run_under_wine({QUIRE_SETUP, "/S"});
  ASSERT_EQ(installed.status, 0) << installed.err;
  expect_installed_files(user_folder());
  EXPECT_TRUE(fs::exists(user_start_menu_entry()));

  const std::string open = registry_value("HKCU\\Software\\Classes\\quire.issue\\shell\\open\\command");
  const std::string opener = registry_value("HKCU\\" + std::string(kUninstallKey), "InstallLocation") + "\\quire-open.exe";
  EXPECT_EQ(registry_value("HKCU\\Software\\Classes\\.quire"), "quire.issue");
  EXPECT_EQ(open, "\"" + opener + "\" \"%1\"");
  EXPECT_EQ(registry_value("HKCU\\Software\\Classes\\SystemFileAssociations\\.exe\\shell\\quire.open"),
            "Open with quire");
  EXPECT_EQ(registry_value("HKCU\\Software\\Classes\\SystemFileAssociations\\.exe\\shell\\quire.open\\command"),
            open);
  EXPECT_FALSE(key_exists("HKLM\\" + std::string(kUninstallKey))) << "installed for everyone";

  // What a double-click runs, as the association names it.
  {
    const std::vector<std::string> words = command_words(open, windows_path(folder_.path("sent.quire")));
    ASSERT_EQ(words.size(), 2u) << open;
    WindowRun run(folder_, words[0], {}, {words[1]});
    expect_cover_shown(run);
    EXPECT_EQ(run.finish().status, 1);
  }

  uninstall_silently("HKCU", user_folder());
  EXPECT_FALSE(fs::exists(user_start_menu_entry()));
  EXPECT_EQ(fs::exists(wine_user_folder() + "/AppData/Local/Programs"), programs_existed_);
  expect_no_registry_entries("HKCU");
  EXPECT_EQ(reader_temp_files(), std::vector<std::string>{}) << "left in " << wine_temp_folder();
}

// Through the installer's pages (for whom, the folder, the finish) and the
// uninstaller's (confirm, done), each answered with Return.
TEST_F(InstallerUnderWineTest, ThroughItsPagesAndOutAgain) {
  {
    WindowRun setup(folder_, QUIRE_SETUP);
    const XWindow w = x_.window_titled("quire Setup");
    ASSERT_NE(w, 0u) << "no setup window";
    xdotool({"windowfocus", "--sync", std::to_string(w)});
    xdotool({"key", "Return"});  // just for me
    xdotool({"key", "Return"});  // into the folder offered: install
    EXPECT_TRUE(eventually([&] { return fs::exists(user_folder() + "/uninstall.exe"); }));
    EXPECT_TRUE(eventually([&] {
      xdotool({"key", "Return"});  // finish
      return x_.title(w).empty();
    }));
    EXPECT_EQ(setup.finish().status, 0);
  }
  expect_installed_files(user_folder());
  EXPECT_TRUE(fs::exists(user_start_menu_entry()));

  const std::vector<std::string> words =
      command_words(registry_value("HKCU\\" + std::string(kUninstallKey), "UninstallString"));
  ASSERT_FALSE(words.empty());
  WindowRun uninstall(folder_, words[0], {}, {words.begin() + 1, words.end()});
  // (The uninstaller's pages add a blank to its caption.)
  const XWindow w = x_.window_titled_beginning("quire Uninstall");
  ASSERT_NE(w, 0u) << "no uninstaller's window";
  xdotool({"windowfocus", "--sync", std::to_string(w)});
  xdotool({"key", "Return"});  // uninstall
  EXPECT_TRUE(eventually([&] { return !fs::exists(user_folder()); }));
  EXPECT_TRUE(eventually([&] {
    xdotool({"key", "Return"});  // close
    return x_.title(w).empty();
  }));
  EXPECT_FALSE(fs::exists(user_start_menu_entry()));
  expect_no_registry_entries("HKCU");
}

// For everyone (wine's user has administrator rights): into Program Files,
// the machine's file types, through which the shell opens a .quire file
// as a double-click does.
TEST_F(InstallerUnderWineTest, ForEveryoneADoubleClickOpensAnIssue) {
  const ProcessResult installed = run_under_wine({QUIRE_SETUP, "/S", "/AllUsers"});
  ASSERT_EQ(installed.status, 0) << installed.err;
  const std::string folder = all_users_folder();
  expect_installed_files(folder);
  EXPECT_EQ(registry_value("HKLM\\Software\\Classes\\.quire"), "quire.issue");
  EXPECT_FALSE(key_exists("HKCU\\" + std::string(kUninstallKey))) << "installed for the user";
  {
    WindowRun run(folder_, "start", {}, {"/wait", "/unix", folder_.path("sent.quire")});
    expect_cover_shown(run);
    EXPECT_EQ(run.finish().status, 1);
  }
  uninstall_silently("HKLM", folder);
  expect_no_registry_entries("HKLM");
}

}  // namespace
