// The Windows reader under wine, headless: what the file is, the
// whole-issue runs shown exactly as the Linux reader shows them, paths that
// are not ASCII, no temporary file left behind, rebind, and render of an
// issue bound for Windows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <set>

#include "e2e/whole_issue_runs.h"
#include "windows/wine.h"

namespace {

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// Runs `script` on the Linux reader and on the Windows one, each in a
// folder of its own, and expects the same status, output and snapshots.
void expect_same_run(const std::string& linux_reader, const E2eFolder& linux_folder,
                     const std::string& windows_reader, const E2eFolder& windows_folder,
                     const std::string& script, const Environment& windows_env = {}) {
  const ProcessResult on_linux = linux_folder.run_reader(linux_reader, script);
  const ProcessResult on_windows = run_windows_reader(windows_folder, windows_reader, script, windows_env);
  EXPECT_EQ(on_windows.status, on_linux.status) << on_windows.err;
  EXPECT_EQ(on_windows.out, on_linux.out);
  for (const std::string& name : snapshot_names(script)) {
    const bool taken = std::filesystem::exists(linux_folder.path(name));
    EXPECT_EQ(std::filesystem::exists(windows_folder.path(name)), taken) << name;
    if (taken) {
      EXPECT_TRUE(file_bytes(windows_folder.path(name)) == file_bytes(linux_folder.path(name))) << name;
    }
  }
  EXPECT_EQ(reader_temp_files(), std::vector<std::string>{}) << "left in " << wine_temp_folder();
}

// quire.exe and quire-open.exe alike; and the installer carries the icon
// and a version too.
TEST(WindowsReader, IsOneGuiProgramImportingOnlySystemDlls) {
  for (const std::string& program : {windows_reader_path(), windows_opener_path()}) {
    SCOPED_TRACE(program);
    const ProcessResult headers = run_process({QUIRE_MINGW_OBJDUMP, "-p", program});
    ASSERT_EQ(headers.status, 0) << headers.err;
    EXPECT_NE(headers.out.find("(Windows GUI)"), std::string::npos) << "not a GUI program";
    const std::set<std::string> system_dlls = {"KERNEL32.DLL", "USER32.DLL", "GDI32.DLL", "SHELL32.DLL",
                                               "ADVAPI32.DLL", "WINMM.DLL", "IMM32.DLL", "OLE32.DLL",
                                               "OLEAUT32.DLL", "VERSION.DLL", "SETUPAPI.DLL", "MSVCRT.DLL"};
    const std::regex dll_line("DLL Name: (\\S+)");
    int imported = 0;
    for (std::sregex_iterator m(headers.out.begin(), headers.out.end(), dll_line), end; m != end; ++m) {
      ++imported;
      EXPECT_TRUE(system_dlls.count(upper((*m)[1]))) << (*m)[1] << " is no system DLL";
    }
    EXPECT_GT(imported, 0);

    // Its own icon (a group, type 14), version (16) and manifest (24).
    const ProcessResult resources = run_process({QUIRE_WRESTOOL, "-l", program});
    ASSERT_EQ(resources.status, 0) << resources.err;
    for (const char* type : {"--type=14", "--type=16", "--type=24"})
      EXPECT_NE(resources.out.find(type), std::string::npos) << type << " in\n" << resources.out;
  }
  const ProcessResult setup = run_process({QUIRE_WRESTOOL, "-l", QUIRE_SETUP});
  ASSERT_EQ(setup.status, 0) << setup.err << " (make windows-installer makes " << QUIRE_SETUP << ")";
  for (const char* type : {"--type=14", "--type=16"})
    EXPECT_NE(setup.out.find(type), std::string::npos) << type << " in\n" << setup.out;
}

TEST(WindowsReader, AsksForDataUnboundAndGivesTheUsageForArguments) {
  E2eFolder folder;
  RunOptions in_folder;
  in_folder.cwd = folder.path();
  const ProcessResult unbound =
      run_under_wine({windows_reader_path()}, {{"QUIRE_VIDEO", "headless"}}, in_folder);
  EXPECT_EQ(unbound.status, 2);
  EXPECT_EQ(unbound.out, "quire: a reader for one magazine issue.\r\n\r\n"
                         "You have to add data for this to work right.\r\n");
  const ProcessResult usage =
      run_under_wine({windows_reader_path(), "x"}, {{"QUIRE_VIDEO", "headless"}}, in_folder);
  EXPECT_EQ(usage.status, 1);
  EXPECT_NE(usage.out.find("Usage:\r\n  just run the dang thing. No arguments.\r\n"), std::string::npos)
      << usage.out;
}

// Every run ends the same way on both readers and leaves no temporary file:
// Esc, failures and damaged files alike.
TEST(WindowsReader, ShowsTheWholeIssueRunsAsTheLinuxReader) {
  ASSERT_TRUE(std::filesystem::is_directory(wine_temp_folder())) << "no wine prefix made for the tests";
  for (const WholeIssueRun& run : whole_issue_runs()) {
    SCOPED_TRACE(run.name);
    E2eFolder linux_folder, windows_folder;
    const std::string linux_reader = bind_whole_issue(run, linux_folder, "linux", "issue");
    const std::string windows_reader = bind_whole_issue(run, windows_folder, "windows", "issue.exe");
    if (linux_reader.empty() || windows_reader.empty()) continue;
    expect_same_run(linux_reader, linux_folder, windows_reader, windows_folder, run.script);
  }
}

// A reader in a folder and under a name that are not ASCII, a script and a
// snapshot named so, and (from the prefix) a temporary folder named so too.
TEST(WindowsReader, TakesPathsThatAreNotAscii) {
  const WholeIssueRun* text_reader = nullptr;
  for (const WholeIssueRun& run : whole_issue_runs())
    if (run.name == "demo: the text reader") text_reader = &run;
  ASSERT_NE(text_reader, nullptr);
  E2eFolder linux_folder, outer;
  const std::string linux_reader = bind_whole_issue(*text_reader, linux_folder, "linux", "issue");
  std::filesystem::create_directories(outer.path("Zoë 字"));
  const std::string bound = bind_whole_issue(*text_reader, outer, "windows", "Zoë 字/issue ø.exe");
  ASSERT_FALSE(bound.empty());
  // The same screens, the first under a name that is not ASCII.
  const std::string script = "snap première-ø.png\n" + text_reader->script;
  const std::string folder = outer.path("Zoë 字");
  outer.write("Zoë 字/script ø.txt", script);
  RunOptions in_folder;
  in_folder.cwd = folder;
  const ProcessResult r =
      run_under_wine({bound}, {{"QUIRE_VIDEO", "headless"}, {"QUIRE_SCRIPT", "script ø.txt"}}, in_folder);
  EXPECT_EQ(r.status, 1) << r.err;
  ASSERT_EQ(linux_folder.run_reader(linux_reader, script).status, 1);
  for (const std::string& name : snapshot_names(script))
    EXPECT_TRUE(file_bytes(folder + "/" + name) == file_bytes(linux_folder.path(name))) << name;
  EXPECT_EQ(reader_temp_files(), std::vector<std::string>{});
}

// A temporary folder longer than the classic 260 characters, which the
// system's own lookup of it gives up on: the fonts and the text reader's
// spill file go there all the same, and nothing is left in it. (cmd sets
// the variables: wine takes no TEMP from the Linux environment.)
TEST(WindowsReader, TakesATemporaryFolderLongerThanTheClassicLimit) {
  const WholeIssueRun* text_reader = nullptr;
  for (const WholeIssueRun& run : whole_issue_runs())
    if (run.name == "demo: the text reader") text_reader = &run;
  ASSERT_NE(text_reader, nullptr);
  E2eFolder linux_folder, windows_folder;
  const std::string linux_reader = bind_whole_issue(*text_reader, linux_folder, "linux", "issue");
  ASSERT_FALSE(bind_whole_issue(*text_reader, windows_folder, "windows", "issue.exe").empty());

  const std::string leaf = "long-" + std::to_string(getpid()), part(150, 'a');
  const std::string long_folder = wine_temp_folder() + "/" + leaf + "/" + part + "/" + part;
  std::filesystem::create_directories(long_folder);
  const std::string windows_path = wine_temp_folder_for_windows() + "\\" + leaf + "\\" + part + "\\" + part;
  ASSERT_GT(windows_path.size(), 300u);

  windows_folder.write("script.txt", text_reader->script);
  RunOptions in_folder;
  in_folder.cwd = windows_folder.path();
  ProcessResult r = run_under_wine(
      {"cmd", "/c", "set TMP=" + windows_path + "&& set TEMP=" + windows_path + "&& issue.exe"},
      {{"QUIRE_VIDEO", "headless"}, {"QUIRE_SCRIPT", "script.txt"}}, in_folder);
  const ProcessResult on_linux = linux_folder.run_reader(linux_reader, text_reader->script);
  EXPECT_EQ(r.status, on_linux.status) << r.out << r.err;
  for (const std::string& name : snapshot_names(text_reader->script))
    EXPECT_TRUE(file_bytes(windows_folder.path(name)) == file_bytes(linux_folder.path(name))) << name;
  EXPECT_TRUE(std::filesystem::is_empty(long_folder)) << "left in " << long_folder;
  std::filesystem::remove_all(wine_temp_folder() + "/" + leaf);
}

// rebind moves the Linux demo onto the Windows reader, byte for byte the
// file a build for Windows gives, and back again, and through the portable
// file.
TEST(WindowsReader, RebindOfTheLinuxDemoEqualsABuildForWindows) {
  E2eFolder folder;
  const WholeIssueRun demo{"demo", "", {}, "", 1, ""};
  const std::string for_linux = bind_whole_issue(demo, folder, "linux", "demo");
  const std::string for_windows = bind_whole_issue(demo, folder, "windows", "demo.exe");
  ProcessResult r = run_process({quire_bind_path(), "rebind", for_linux, "-o", folder.path("rebound.exe"),
                                 "--target", "windows"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(file_bytes(folder.path("rebound.exe")) == file_bytes(for_windows));
  // Without --target a file goes onto the other system's reader.
  r = run_process({quire_bind_path(), "rebind", folder.path("rebound.exe"), "-o", folder.path("back")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(file_bytes(folder.path("back")) == file_bytes(for_linux));
  // Through the portable file and back: the same bytes.
  r = run_process({quire_bind_path(), "rebind", for_windows, "-o", folder.path("demo.quire"), "--target", "portable"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = run_process({quire_bind_path(), "rebind", folder.path("demo.quire"), "-o", folder.path("again.exe"), "--target",
                   "windows"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(file_bytes(folder.path("again.exe")) == file_bytes(for_windows));
}

// render shows an issue bound for Windows on the Linux reader here, as it
// shows the same issue bound for Linux; quire.exe is never run.
TEST(WindowsReader, RenderOfAnIssueForWindowsShowsItOnTheReaderHere) {
  E2eFolder folder;
  const WholeIssueRun photo{"photo",
                            "[[sections]]\nlabel = \"0=WINDOWS\"\n[[sections.pages]]\nrect = [8, 8, 300, 200]\n"
                            "colour = 2\nitems = [{ kind = \"void\", file = \"a.gif\", x = 10, y = 10, width = 40, "
                            "height = 30 }]\n",
                            {}, "", 1, ""};
  const std::string for_linux = bind_whole_issue(photo, folder, "linux", "issue");
  const std::string for_windows = bind_whole_issue(photo, folder, "windows", "issue.exe");
  ProcessResult r = run_process({quire_bind_path(), "render", for_windows, "-o", folder.path("windows shots")});
  ASSERT_EQ(r.status, 0) << r.err;
  r = run_process({quire_bind_path(), "render", for_linux, "-o", folder.path("linux shots")});
  ASSERT_EQ(r.status, 0) << r.err;
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path("windows shots")))
    names.insert(entry.path().filename().string());
  EXPECT_TRUE(names.count("s0-A.png") && names.count("s0-A-alt-A.png")) << testing::PrintToString(names);
  for (const std::string& name : names) {
    if (name == "index.html") continue;  // its title names the file
    EXPECT_TRUE(file_bytes(folder.path("windows shots/" + name)) == file_bytes(folder.path("linux shots/" + name)))
        << name;
  }
}

}  // namespace
