#include "e2e/whole_issue_runs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

const char kStartUpNotice[] = "quire: a reader for one magazine issue.\n\n";

namespace {

constexpr uint32_t kNegative = 0x80000000u;

// Section 0 with a page that loads; section 1, whose page has no items, ends
// the run with the read error when it is loaded.
const char kGoodAndEmptySection[] =
    "[[sections]]\nlabel = \"0=GOOD\"\n[[sections.pages]]\n"
    "items = [{ kind = \"none\", x = 10, y = 10, width = 40, height = 30 }]\n"
    "[[sections]]\nlabel = \"1=EMPTY\"\n[[sections.pages]]\n";

// A photo on page A of section 0 opened by Alt-A, then the sections above.
const std::string kPhotoThenEmptySection =
    "[[sections]]\nlabel = \"0=PHOTO\"\n[[sections.pages]]\n"
    "items = [{ kind = \"void\", file = \"a.gif\", x = 100, y = 100, width = 100, height = 80 }]\n"
    "[[sections]]\nlabel = \"1=EMPTY\"\n[[sections.pages]]\n";

const char kReadError[] = "Error!  Can't read section data\n";

}  // namespace

const std::vector<WholeIssueRun>& whole_issue_runs() {
  static const std::vector<WholeIssueRun> runs = {
      // The demo issue, every kind of screen it has.
      {"demo: every section by its digit", "", {},
       "snap cover.png\nkey 1\nsnap 1.png\nkey 2\nsnap 2.png\nkey 3\nsnap 3.png\nkey 4\nsnap 4.png\n"
       "key 5\nsnap 5.png\nkey 6\nsnap 6.png\nkey 0\nsnap cover-again.png\nkey esc\n",
       1, ""},
      // Letters reach pages A to P; the tab of page R (the 18th) is clicked.
      {"demo: pages by letter and by tab", "", {},
       "key 3\nkey b\nsnap b.png\nkey P\nsnap p.png\nclick 630 369\nsnap r.png\nkey a\nsnap a.png\n"
       "key esc\n",
       1, ""},
      // A photo opens on Alt and its letter; any key or click closes it.
      {"demo: photos", "", {},
       "key 4\nkey alt+a\nsnap photo-a.png\nkey x\nsnap page.png\nkey alt+d\nsnap photo-d.png\n"
       "click 160 100\nsnap page-again.png\nkey c\nkey alt+a\nsnap photo-c.png\nkey esc\n"
       "snap after-photo.png\nkey esc\n",
       1, ""},
      {"demo: the text reader", "", {},
       "key 5\nkey alt+a\nsnap first.png\nkey pgdn\nsnap second.png\nkey n\nsnap third.png\n"
       "key end\nsnap last.png\nkey p\nsnap before-last.png\nkey home\nsnap first-again.png\n"
       "key esc\nsnap page.png\nkey esc\n",
       1, ""},

      // How runs end.
      {"a section with an empty page ends the run", kGoodAndEmptySection, {},
       "snap good.png\nkey 1\nsnap never.png\n", 2, kReadError},
      // Alt-] gives (0, 1Bh): no Esc, so the 1 after it is read.
      {"Alt codes are never keys", kGoodAndEmptySection, {}, "key alt+]\nkey 1\nkey esc\n", 2,
       kReadError},
      // Ctrl-C never reaches the photo viewer, where any key would close it:
      // the 1 closes it and goes nowhere, and Esc ends the run. Had Ctrl-C
      // closed it, the 1 would load the empty section.
      {"Ctrl-C does not close the photo viewer", kPhotoThenEmptySection, {},
       "key alt+a\nsnap open.png\nkey ctrl+c\nkey ctrl+alt+del\nkey 1\nsnap closed.png\nkey esc\n",
       1, ""},
      {"the farewell pictures after Esc",
       "farewell_pictures = [\"a.gif\", \"a.gif\"]\n" + std::string(kGoodAndEmptySection), {},
       "key esc\nkey 1\n", 1, ""},

      // Damaged files, read through the program file's own door.
      {"a corrupted stamp", kGoodAndEmptySection,
       [](BoundReaderFile& f) {
         f.put_byte(f.stamp_at() + 7, f.byte_at(f.stamp_at() + 7) ^ 0x5A);
         f.save(false);
       },
       "snap never.png\n", 2, "This hypertext has become corrupted.\nPlease get a fresh copy.\n"},
      {"a header offset beyond a signed seek", kGoodAndEmptySection,
       [](BoundReaderFile& f) {
         f.put_dword(f.stamp_at() + 26, kNegative);
         f.save();
       },
       "snap never.png\n", 2, "Init Error 1!  Can't seek in program file!\n"},
      {"a header cut short by the end of the file", kGoodAndEmptySection,
       [](BoundReaderFile& f) {
         f.put_dword(f.stamp_at() + 26, static_cast<uint32_t>(f.size() - 900));
         f.save();
       },
       "snap never.png\n", 2, "Error!  Can't read issue data\n"},
      {"section 0's items past the end of the file", kGoodAndEmptySection,
       [](BoundReaderFile& f) {
         f.put_dword(f.page_at(0, 0, 12), 0x70000000u);
         f.save();
       },
       "snap never.png\n", 2, "Init Error 7!  Can't read section data\n"},
  };
  return runs;
}

std::string demo_manifest() {
  // The demo as the build lays it out, in a folder of this process's own:
  // the build lays it out afresh whenever it binds the demo again, which a
  // test that packages the build may do while these run.
  static const E2eFolder demo;
  static const std::string manifest = [] {
    namespace fs = std::filesystem;
    fs::copy(QUIRE_DEMO_SOURCE "/texts", demo.path("texts"), fs::copy_options::recursive);
    demo.copy(QUIRE_DEMO_SOURCE "/issue.toml", "issue.toml");
    const ProcessResult art = run_process({QUIRE_DEMO_ART, demo.path("art")});
    EXPECT_EQ(art.status, 0) << "quire-demo-art: " << art.err;
    return demo.path("issue.toml");
  }();
  return manifest;
}

std::string bind_whole_issue(const WholeIssueRun& run, const E2eFolder& folder,
                             const std::string& target, const std::string& name) {
  std::string manifest = demo_manifest();
  if (!run.manifest.empty()) {
    folder.write_gif("a.gif");
    folder.write("issue.toml", run.manifest);
    manifest = folder.path("issue.toml");
  }
  const ProcessResult r = run_process(
      {quire_bind_path(), "build", manifest, "-o", folder.path(name), "--target", target});
  EXPECT_EQ(r.status, 0) << run.name << ": quire-bind build --target " << target << ": " << r.err;
  if (r.status != 0) return "";
  if (run.damage) {
    BoundReaderFile file(folder.path(name));
    run.damage(file);
  }
  return folder.path(name);
}

std::vector<std::string> snapshot_names(const std::string& script) {
  std::vector<std::string> names;
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("snap ", 0) == 0) names.push_back(line.substr(5));
  return names;
}
