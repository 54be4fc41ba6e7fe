#include "render.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bound_file.h"
#include "convert/cp1252.h"
#include "convert/error.h"
#include "convert/gif_file.h"
#include "convert/image.h"
#include "convert/pictures.h"
#include "memory_program.h"
#include "objects.h"
#include "output_folder.h"
#include "reader_process.h"
#include "readers.h"
#include "temporary_folder.h"
#include "trusted_copy.h"

namespace fs = std::filesystem;

const char* screen_kind_name(RenderedScreen::Kind kind) {
  switch (kind) {
    case RenderedScreen::kStartup: return "startup";
    case RenderedScreen::kFarewell: return "farewell";
    case RenderedScreen::kPage: return "page";
    case RenderedScreen::kPhoto: return "photo";
    case RenderedScreen::kTextReader: return "reader";
  }
  return "?";
}

namespace {

// Pages beyond W have their tabs below the screen: nothing reaches them.
constexpr int kReachablePages = 23;
// Pages 0 to 15 have the keys a to p; from page 16 on the tab must be clicked.
constexpr int kLetterKeyPages = 16;
// The script lines that bring the reader from anywhere in the main loop to
// page p of section s: the digit, then the letter, or a click on the page's
// tab where letters stop.
std::string go_to(int section, int page) {
  std::string script = "key " + std::to_string(section) + "\n";
  if (page < kLetterKeyPages) return script + "key " + static_cast<char>('a' + page) + "\n";
  // Page 16 (Q) gives 38 + 320 = 358 and a click at y 349; page 22 (W), the last one reachable,
  // gives 478 and a click at y 469.
  const int tab_bottom = 38 + 20 * page;
  return script + "click 630 " + std::to_string(tab_bottom - 9) + "\n";
}

// What one finished run leaves behind. The status stays -1 until the process has been run, so an
// unused Run cannot pass for a good one, which ends with 1.
struct Run {
  int status = -1;
  std::string output;  // standard output
  std::string errors;  // standard error: the host's own complaints
};

// The result and the reason of the read are dropped on purpose: a snapshot that was not taken is
// no error here, and render_command tests for empty bytes instead.
std::vector<uint8_t> bytes_of(const fs::path& path) {
  std::vector<uint8_t> bytes;
  std::string ignored;
  read_whole_file(path.string(), &bytes, &ignored);
  return bytes;
}

std::string text_of(const fs::path& path) {
  const std::vector<uint8_t> bytes = bytes_of(path);
  return std::string(bytes.begin(), bytes.end());
}

// The issue bound onto the local reader, in memory, and what it goes by.
struct Program {
  std::string name;
  int fd = -1;
};

// Runs the program headless with a script. Its script, its output and its
// own temporary files (TMPDIR) are kept in `work`, which no one else can
// enter; it runs in `shots`, where its snapshots go by their names alone
// (a script line takes no path with a blank in it).
bool run_reader(const Program& program, const TemporaryFolder& work, const std::string& shots,
                const std::string& script, int time_limit_seconds, Run* run, std::string* error) {
  const std::string script_path = work.path("script"), reader_temp = work.path("tmp");
  {
    std::ofstream out(script_path);
    out << script;
    out.close();
    if (out.fail()) {
      *error = "cannot write '" + script_path + "'";
      return false;
    }
  }
  std::error_code ec;
  fs::create_directories(reader_temp, ec);
  ReaderRun how;
  how.environment = {{"QUIRE_VIDEO", "headless"}, {"QUIRE_SCRIPT", script_path}, {"QUIRE_NO_DIALOG", "1"},
                     {"QUIRE_SHOTDIR", shots},    {"TMPDIR", reader_temp}};
  how.output_path = work.path("output");
  how.errors_path = work.path("errors");
  how.working_folder = shots;
  how.time_limit_seconds = time_limit_seconds;
  how.program_fd = program.fd;
  RunEnd end = RunEnd::kEnded;
  if (!run_reader_process(program.name, how, &end, &run->status, error)) return false;
  if (end == RunEnd::kTimedOut) {
    *error = "'" + program.name + "' did not finish its script within " + std::to_string(time_limit_seconds) +
             " s: it waits for input the script cannot give";
    return false;
  }
  run->output = text_of(how.output_path);
  run->errors = text_of(how.errors_path);
  return true;
}

// The reader's output beyond its start-up notice (one line and an empty one).
std::vector<std::string> messages_of(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  // n counts empty lines too, so the first two lines go whatever they hold, and later empty ones
  // are skipped. The lines "notice", "", "x", "", "y" give "x" and "y".
  int n = 0;
  for (std::string line; std::getline(in, line); ++n)
    if (n >= 2 && !line.empty()) lines.push_back(line);
  return lines;
}

// Width of a PNG from its header, 0 when it is none.
int png_width(const std::vector<uint8_t>& png) {
  if (png.size() < 24) return 0;
  // The width is stored with its high byte first: the bytes 0, 0, 1, 64 give 256 + 64 = 320, the
  // width by which render_command knows a photo.
  return png[16] << 24 | png[17] << 16 | png[18] << 8 | png[19];
}

// The stem of all file names of a page: section 2, page 3 gives "s2-D". Its button pictures add
// "-alt-" and the letter, so names of different pages cannot clash.
std::string page_name(int section, int page) {
  return "s" + std::to_string(section) + "-" + static_cast<char>('A' + page);
}

// A stored label (Windows-1252 bytes) as HTML text.
std::string html_text(const std::string& bytes) {
  std::string out;
  // The text is turned into UTF-8 first. The four characters replaced are ASCII and never occur
  // inside a longer UTF-8 sequence, so going byte by byte is enough.
  for (char c : convert::utf8_from_cp1252(bytes)) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

std::string caption(const RenderedScreen& s) {
  switch (s.kind) {
    case RenderedScreen::kStartup: return "start-up picture";
    case RenderedScreen::kFarewell: return "farewell picture";
    case RenderedScreen::kPage: return std::string("page ") + static_cast<char>('A' + s.page);
    case RenderedScreen::kPhoto:
      return std::string("page ") + static_cast<char>('A' + s.page) + ", Alt-" + s.letter + ": photo";
    case RenderedScreen::kTextReader:
      return std::string("page ") + static_cast<char>('A' + s.page) + ", Alt-" + s.letter + ": text, page " +
             std::to_string(s.reader_page + 1);
  }
  return "";
}

std::string contact_sheet(const BoundIssue& issue, const RenderReport& report, const std::string& title) {
  std::ostringstream html;
  html << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" << html_text(title)
       << "</title>\n<style>\nbody { font-family: sans-serif; background: #222; color: #eee; }\n"
          "figure { display: inline-block; margin: 6px; vertical-align: top; }\n"
          "img { width: 320px; height: 240px; image-rendering: pixelated; border: 1px solid #555; }\n"
          "figcaption { font-size: 12px; }\n</style></head><body>\n<h1>"
       << html_text(title) << "</h1>\n";
  auto figures = [&](auto&& wanted) {
    for (const RenderedScreen& s : report.screens)
      if (wanted(s))
        html << "<figure><a href=\"" << s.file << "\"><img src=\"" << s.file << "\" alt=\"\"></a><figcaption>"
             << html_text(caption(s)) << "</figcaption></figure>\n";
  };
  html << "<h2>Start-up and farewell</h2>\n";
  figures([](const RenderedScreen& s) { return s.kind == RenderedScreen::kStartup || s.kind == RenderedScreen::kFarewell; });
  for (int section = 0; section < std::min(reached_section_count(issue), kShownSections); ++section) {
    html << "<h2>" << html_text(stored_text(issue.section_table.sections[section].label, kLabelLength)) << "</h2>\n";
    figures([&](const RenderedScreen& s) { return s.section == section; });
  }
  if (!report.messages.empty() || !report.notes.empty()) {
    html << "<h2>Notes</h2>\n<ul>\n";
    for (const std::string& m : report.messages) html << "<li>reader: " << html_text(m) << "</li>\n";
    for (const std::string& n : report.notes) html << "<li>" << html_text(n) << "</li>\n";
    html << "</ul>\n";
  }
  html << "</body></html>\n";
  return html.str();
}

std::string screen_table(const RenderReport& report) {
  std::ostringstream tsv;
  tsv << "file\tkind\tsection\tpage\tletter\treader_page\n";
  for (const RenderedScreen& s : report.screens)
    tsv << s.file << '\t' << screen_kind_name(s.kind) << '\t' << s.section << '\t'
        << (s.page < 0 ? '-' : static_cast<char>('A' + s.page)) << '\t' << (s.letter ? s.letter : '-') << '\t'
        << s.reader_page << '\n';
  return tsv.str();
}

// The start-up and farewell pictures, painted as the reader paints photos
// onto a black 320x200 screen. A picture that cannot be painted is a note;
// a PNG that cannot be written fails the render.
bool paint_pictures(const std::vector<uint8_t>& file, const IssueHeader& h, const fs::path& dir,
                    RenderReport* report, std::string* error) {
  auto paint = [&](uint32_t offset, uint32_t size, const std::string& name, RenderedScreen::Kind kind) {
    if (!inside_file(offset, size, file.size())) {
      report->notes.push_back(name + ": lies outside the file");
      return true;
    }
    convert::RgbImage screen(320, 200);
    try {
      std::vector<uint8_t> gif(file.begin() + offset, file.begin() + offset + size);
      convert::RgbImage painted = convert::painted_by_reader(convert::read_gif(gif, name), convert::photo_target());
      for (int y = 0; y < painted.height && y < 200; ++y)
        for (int x = 0; x < painted.width && x < 320; ++x) screen.set(x, y, painted.at(x, y));
    } catch (const convert::ConvertError& e) {
      report->notes.push_back(e.what());
      return true;
    }
    try {
      convert::save_png(screen, (dir / (name + ".png")).string());
    } catch (const convert::ConvertError& e) {
      *error = e.what();
      return false;
    }
    report->screens.push_back({kind, name + ".png"});
    return true;
  };
  for (int n = 0; n < h.startup_picture_count && n < kMaxPictures; ++n)
    if (!paint(h.startup_picture_offset[n], h.startup_picture_size[n], "startup-" + std::to_string(n),
               RenderedScreen::kStartup))
      return false;
  for (int n = 0; n < h.farewell_picture_count && n < kMaxPictures; ++n)
    if (!paint(h.farewell_picture_offset[n], h.farewell_picture_size[n], "farewell-" + std::to_string(n),
               RenderedScreen::kFarewell))
      return false;
  return true;
}

// Snapshots the reader could not write (a full disk, say): it says so on
// standard error and goes on.
constexpr const char* kSnapFailed = "quire: snap: ";

}  // namespace

bool render_command(const RenderRequest& request, RenderReport* report, std::string* error) {
  *report = RenderReport{};
  const std::string& file = request.file;
  std::vector<uint8_t> bytes;
  if (!read_whole_file(file, &bytes, error)) return false;
  // The issue is shown on the reader here, bound onto it in memory as
  // quire-open binds it: the program the file carries is never run.
  std::vector<uint8_t> bound;
  const std::string reader = request.reader.empty() ? default_reader_path() : request.reader;
  if (bind_sent_issue(bytes, reader, &bound, error) != OpenFailure::kNone) {
    *error = file + ": " + *error;
    return false;
  }
  BoundIssue issue;
  if (!read_bound_issue(bytes, &issue, error)) {
    *error = file + ": " + *error;
    return false;
  }
  Program program{fs::path(file).filename().string(), -1};
  program.fd = memory_program(bound, program.name, error);
  if (program.fd < 0) return false;
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{program.fd};

  OutputFolder out;
  if (!out.open(request.dir, error)) return false;
  const fs::path dir = fs::absolute(out.filling());
  TemporaryFolder work;
  if (!work.make("quire-render-", error)) return false;
  auto run_script = [&](const std::string& script, const std::string& where, Run* run) {
    if (!run_reader(program, work, dir.string(), script, request.time_limit_seconds, run, error)) return false;
    if (run->status != 1) {
      *error = file + " ended with status " + std::to_string(run->status) + " (" + where + ")";
      for (const std::string& m : messages_of(run->output)) *error += "\n  " + m;
      if (!run->errors.empty()) *error += "\n  " + run->errors.substr(0, run->errors.find_last_not_of('\n') + 1);
      return false;
    }
    if (const size_t at = run->errors.find(kSnapFailed); at != std::string::npos) {
      const size_t from = at + std::strlen(kSnapFailed);
      *error = "the reader could not keep a screen (" + where + "): " +
               run->errors.substr(from, run->errors.find('\n', from) - from);
      return false;
    }
    for (const std::string& m : messages_of(run->output)) report->messages.push_back(where + ": " + m);
    return true;
  };
  auto snap = [](const std::string& name) { return "snap " + name + "\n"; };
  std::error_code ec;  // a screen that is not there is no screen

  if (!paint_pictures(bytes, issue.header, dir, report, error)) return false;
  // One run visits every page and takes its picture.
  std::string visit;
  std::vector<std::pair<int, int>> pages;
  for (int s = kShownSections; s < reached_section_count(issue); ++s)
    report->notes.push_back("section " + std::to_string(s) + ": the reader opens sections 0 to 6 only");
  for (int s = 0; s < std::min(reached_section_count(issue), kShownSections); ++s)
    for (int p = 0; p < shown_page_count(issue, s); ++p) {
      if (p >= kReachablePages) {
        report->notes.push_back(page_name(s, p) + ": no key and no tab on the screen reaches page " +
                                static_cast<char>('A' + p));
        continue;
      }
      visit += go_to(s, p) + snap(page_name(s, p) + ".png");
      pages.push_back({s, p});
    }
  Run run;
  if (!run_script(visit, "visiting the pages", &run)) return false;

  for (auto [s, p] : pages) {
    const std::string base = page_name(s, p);
    report->screens.push_back({RenderedScreen::kPage, base + ".png", s, p});
    // Letters go to photo items and to texts that go on, in item order; try
    // as many as there are candidates, each in a run of its own, and keep
    // what differs from the page.
    int candidates = 0;
    size_t longest_text = 0;
    for (const ItemRecord& item : issue.page_items[s][p]) {
      if ((item.kind & 3) == kItemText) longest_text = std::max<size_t>(longest_text, item.size);
      if ((item.kind & 3) != kItemImage) ++candidates;
    }
    for (int n = 0; n < std::min(candidates, 16); ++n) {
      const char letter = static_cast<char>('A' + n);
      const std::string name = base + "-alt-" + letter;
      // A text page takes well over 100 bytes; Page Down until it stops.
      const size_t page_downs = std::min<size_t>(longest_text / 100 + 2, 400);
      // The page as this run shows it, to tell what the letter opened (a
      // page reached by another way may keep traces of the pages before).
      std::string script = go_to(s, p) + snap(name + "-page.png") + "key alt+" + static_cast<char>('a' + n) +
                           "\n" + snap(name + "-0.png");
      for (size_t k = 1; k <= page_downs; ++k) script += "key pgdn\n" + snap(name + "-" + std::to_string(k) + ".png");
      if (!run_script(script, base + " Alt-" + letter, &run)) return false;
      auto shot = [&](size_t k) { return dir / (name + "-" + std::to_string(k) + ".png"); };
      auto remove_from = [&](size_t k) {
        for (; k <= page_downs; ++k) fs::remove(shot(k), ec);
      };
      const std::vector<uint8_t> page_png = bytes_of(dir / (name + "-page.png"));
      fs::remove(dir / (name + "-page.png"), ec);
      const std::vector<uint8_t> first = bytes_of(shot(0));
      if (first.empty() || first == page_png) {
        remove_from(0);  // no item button of that letter, or one that opens nothing
        continue;
      }
      if (png_width(first) == 320) {
        fs::rename(shot(0), dir / (name + ".png"), ec);
        remove_from(1);
        report->screens.push_back({RenderedScreen::kPhoto, name + ".png", s, p, letter});
        continue;
      }
      // The text reader: its pages until Page Down shows the last one again.
      std::vector<uint8_t> previous;
      size_t k = 0;
      for (; k <= page_downs; ++k) {
        std::vector<uint8_t> png = bytes_of(shot(k));
        if (png.empty() || png == previous) break;
        report->screens.push_back({RenderedScreen::kTextReader, shot(k).filename().string(), s, p, letter,
                                   static_cast<int>(k)});
        previous = std::move(png);
      }
      remove_from(k);
    }
  }
  const std::string table = screen_table(*report);
  const std::string sheet = contact_sheet(issue, *report, fs::path(file).filename().string());
  return out.write("screens.tsv", {table.begin(), table.end()}, false, error) &&
         out.write("index.html", {sheet.begin(), sheet.end()}, false, error) && out.commit(error);
}
