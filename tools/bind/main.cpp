// quire-bind: builds an issue onto a copy of the reader, previews it,
// inspects a bound reader, renders its screens, or takes it apart again.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bind.h"
#include "bound_report.h"
#include "command_line.h"
#include "leftovers.h"
#include "messages.h"
#include "new_issue.h"
#include "objects.h"
#include "preview.h"
#include "preview_watch.h"
#include "rebind.h"
#include "render.h"
#include "serve.h"
#include "unbind.h"
#include "web.h"

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// The reader's own status after a normal end (Esc, closing the window).
constexpr int kReaderNormalEnd = 1;

// Shared by the rows of the command table, so an option is spelled and parsed alike wherever it is
// taken. The first flag marks an option followed by a value, as in --reader PATH, against a bare
// switch such as --strict.
const OptionSpec kOut{"-o", true, true};
const OptionSpec kReader{"--reader", true};
const OptionSpec kStrict{"--strict"};
const OptionSpec kJson{"--json"};
const OptionSpec kTarget{"--target", true};
const OptionSpec kAllowBrokenFonts{"--allow-broken-fonts"};

// A row of the command table: what parse_command_line holds the words against, and the function
// that main then calls with the result. The functions read arguments[0] on the strength of the
// argument counts in spec.
struct Command {
  CommandSpec spec;
  std::function<int(const CommandLine&)> run;
};

// Every line of a message, each as quire-bind's own.
int failed(const std::string& message) {
  say(message);
  return kFailed;
}

void print_warnings(const std::vector<std::string>& warnings) {
  for (const std::string& w : warnings) std::fprintf(stderr, "quire-bind: warning: %s\n", w.c_str());
}

void print_notes(const std::vector<std::string>& notes) {
  for (const std::string& n : notes) std::fprintf(stderr, "quire-bind: note: %s\n", n.c_str());
}

// Declared ahead of its definition because the two need each other: print_usage walks the table,
// and the table names functions that reach print_usage through usage_error.
const std::vector<Command>& commands();
void print_usage(std::FILE* to) {
  const char* lead = "usage: ";
  for (const Command& c : commands()) {
    std::fprintf(to, "%squire-bind %s %s\n", lead, c.spec.name.c_str(), c.spec.synopsis.c_str());
    // Seven spaces, the width of "usage: ", so the later commands line up under the first.
    lead = "       ";
  }
  std::fprintf(to, "       quire-bind --help | --version\n");
}

int usage_error(const std::string& why) {
  // An empty reason prints the usage alone, as when quire-bind is run without any words.
  if (!why.empty()) std::fprintf(stderr, "quire-bind: %s\n", why.c_str());
  print_usage(stderr);
  return kUsage;
}

// The part of a build that build, preview and serve have in common. It reads arguments[0], so a
// command using it must require an argument. It leaves out --target, which build reads for itself.
BuildRequest build_request(const CommandLine& line) {
  BuildRequest request;
  request.manifest = line.arguments[0];
  request.reader_override = line.value("--reader");
  request.strict = line.has("--strict");
  request.allow_broken_fonts = line.has("--allow-broken-fonts");
  return request;
}

// --target's system, when it is given; false for a word that names none.
bool target_option(const CommandLine& line, std::optional<Target>* target) {
  // An absent option counts as success and leaves *target as it was, so the request keeps its own
  // default.
  if (!line.has("--target")) return true;
  Target named;
  if (!parse_target(line.value("--target"), &named)) return false;
  *target = named;
  return true;
}

// An option's whole number from min to max into *value, when it is given;
// false for anything else.
bool whole_number_option(const CommandLine& line, const char* name, long min, long max, int* value) {
  if (!line.has(name)) return true;
  const std::string text = line.value(name);
  char* end = nullptr;
  const long number = std::strtol(text.c_str(), &end, 10);
  // strtol stops at the first character that is not part of the number, so "90s" leaves end at the
  // s and is refused. A number too large for a long comes back as LONG_MAX, which lies beyond both
  // ranges used here.
  if (*end != '\0' || number < min || number > max) return false;
  *value = static_cast<int>(number);
  return true;
}

int bad_target(const CommandLine& line) {
  return usage_error("--target is linux, windows or portable, not '" + line.value("--target") + "'");
}

int build(const CommandLine& line) {
  std::vector<std::string> warnings;
  std::string error;
  BuildRequest request = build_request(line);
  // Checked before build_command runs, so a wrong word ends in the usage text with nothing built.
  if (!target_option(line, &request.target)) return bad_target(line);
  std::vector<std::string> notes;
  const bool ok = build_command(request, line.value("-o"), &error, &warnings, &notes);
  // Printed whether or not the build succeeded, and ahead of the error, since a warning may help
  // to explain it.
  print_warnings(warnings);
  print_notes(notes);
  return ok ? kOk : failed(error);
}

int preview(const CommandLine& line) {
  std::vector<std::string> warnings;
  std::string error;
  int status = 0;
  // Watching is not given the warnings list, so nothing is left to print from it afterwards.
  const bool ok = line.has("--watch") ? preview_watch_command(build_request(line), &status, &error)
                                      : preview_command(build_request(line), &status, &error, &warnings);
  print_warnings(warnings);
  if (!ok) return failed(error);
  // The reader's normal status is 1, not 0, so a 0 from it is reported as a failure like any other
  // number.
  if (status != kReaderNormalEnd) return failed("the reader ended with status " + std::to_string(status));
  return kOk;
}

int inspect(const CommandLine& line) {
  const std::string& file = line.arguments[0];
  std::vector<uint8_t> bytes;
  std::string error;
  if (!read_whole_file(file, &bytes, &error)) return failed(error);
  const Inspection inspection = inspect_bound_reader(bytes);
  const std::string report =
      line.has("--json") ? inspection_json(inspection, file) : inspection_text(inspection, file);
  std::fputs(report.c_str(), stdout);
  // The report goes to standard output either way; the exit status tells a script whether the
  // inspection found problems.
  return inspection.problems.empty() ? kOk : kFailed;
}

int unbind(const CommandLine& line) {
  const std::string &file = line.arguments[0], dir = line.value("-o");
  bool exact = false, portable = false;
  std::string error;
  if (!unbind_command(file, dir, &exact, &portable, &error)) return failed(error);
  const std::string program = dir + "/" + kSendersProgramName;
  // This note and the choice below are separate. An issue that is exact but not portable gets both
  // this note and the one naming --reader with the kept program, since the same bytes come back
  // only on that program.
  if (!portable)
    std::fprintf(stderr,
                 "quire-bind: note: %s is the program the issue was bound onto, kept as data only; "
                 "%s/issue.toml binds the issue onto the reader here\n",
                 program.c_str(), dir.c_str());
  if (exact && portable)
    std::fprintf(stderr, "quire-bind: note: built with --target portable it gives %s back byte for byte\n",
                 file.c_str());
  else if (exact)
    std::fprintf(stderr, "quire-bind: note: built with --reader %s it gives %s back byte for byte\n",
                 program.c_str(), file.c_str());
  else
    std::fprintf(stderr,
                 "quire-bind: warning: %s is not laid out as build lays issues out; building %s/issue.toml "
                 "gives the same issue in build's order, not the same bytes\n",
                 file.c_str(), dir.c_str());
  return kOk;
}

int rebind(const CommandLine& line) {
  // The target starts unset and stays so without --target, which leaves the choice to
  // rebind_command.
  RebindRequest request{line.arguments[0], std::nullopt, line.value("--reader")};
  if (!target_option(line, &request.target)) return bad_target(line);
  std::string error;
  std::vector<std::string> notes;
  const bool ok = rebind_command(request, line.value("-o"), &error, &notes);
  print_notes(notes);
  return ok ? kOk : failed(error);
}

int render(const CommandLine& line) {
  RenderRequest request{line.arguments[0], line.value("-o"), line.value("--reader")};
  if (!whole_number_option(line, "--time-limit", 1, 86400, &request.time_limit_seconds))
    return usage_error("--time-limit takes seconds, 1 to 86400");
  RenderReport report;
  std::string error;
  if (!render_command(request, &report, &error)) return failed(error);
  print_notes(report.notes);
  for (const std::string& m : report.messages) std::fprintf(stderr, "quire-bind: the reader said: %s\n", m.c_str());
  std::printf("%zu screens in %s/index.html\n", report.screens.size(), line.value("-o").c_str());
  // Anything the reader said makes the status a failure, even though the screens were written and
  // counted above.
  return report.messages.empty() ? kOk : kFailed;
}

int web(const CommandLine& line) {
  // The file is optional here, unlike in the other commands, so arguments may be empty and must be
  // tested before it is indexed.
  const WebRequest request{line.arguments.empty() ? "" : line.arguments[0], line.value("-o"),
                           line.value("--reader"), line.has("--embed")};
  std::string error;
  return web_command(request, &error) ? kOk : failed(error);
}

int new_issue(const CommandLine& line) {
  const std::string& dir = line.arguments[0];
  std::string error;
  if (!new_issue_command(dir, &error)) return failed(error);
  std::printf("a new issue in %s; see it with: quire-bind preview --watch %s/issue.toml\n", dir.c_str(), dir.c_str());
  return kOk;
}

int serve(const CommandLine& line) {
  ServeRequest request;
  // build_request also stores --reader as the reader to bind onto. The value is kept in
  // request.reader and the override emptied, or the build inside would take the web reader's
  // folder for its reader.
  request.build = build_request(line);
  request.reader = line.value("--reader");
  request.build.reader_override.clear();  // --reader names the web reader here
  if (!whole_number_option(line, "--port", 0, 65535, &request.port))
    return usage_error("--port takes a port number, 0 to 65535");
  std::string error;
  // The result is not looked at: whenever serve_command returns, the command prints the error and
  // ends with a failure status.
  serve_command(request, &error);
  return failed(error);
}

// The table is made on the first call and lives until the end, so references into it stay valid.
// The two numbers in a row are the fewest and the most arguments: web's 0 and 1 go with its
// [FILE]. The usage text lists commands in this order.
const std::vector<Command>& commands() {
  static const std::vector<Command> table = {
      {{"new", "DIR", 1, 1, {}}, new_issue},
      {{"build", "MANIFEST -o OUT [--target linux|windows|portable] [--reader PATH] [--strict] [--allow-broken-fonts]", 1, 1,
        {kOut, kTarget, kReader, kStrict, kAllowBrokenFonts}},
       build},
      {{"preview", "MANIFEST [--watch] [--reader PATH] [--strict] [--allow-broken-fonts]", 1, 1,
        {{"--watch"}, kReader, kStrict, kAllowBrokenFonts}},
       preview},
      {{"inspect", "FILE [--json]", 1, 1, {kJson}}, inspect},
      {{"unbind", "FILE -o DIR", 1, 1, {kOut}}, unbind},
      {{"rebind", "FILE -o OUT [--target linux|windows|portable] [--reader PATH]", 1, 1, {kOut, kTarget, kReader}},
       rebind},
      {{"render", "FILE -o DIR [--reader PATH] [--time-limit SECONDS]", 1, 1, {kOut, kReader, {"--time-limit", true}}},
       render},
      {{"web", "[FILE] -o DIR [--embed] [--reader WEB_READER_DIR]", 0, 1, {kOut, kReader, {"--embed"}}},
       web},
      {{"serve", "MANIFEST [--port N] [--reader WEB_READER_DIR] [--strict]", 1, 1,
        {{"--port", true}, kReader, kStrict}},
       serve},
  };
  return table;
}

}  // namespace

int main(int argc, char** argv) {
  // A write past a file-size limit or into a closed pipe fails and takes the
  // error path (which removes what was half written) instead of ending
  // quire-bind on the spot; a termination signal removes it and then ends.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  remove_leftovers_on_termination();
  const std::vector<std::string> words(argv + 1, argv + argc);
  // All the words are searched before a command is chosen, so "build --help" prints the help
  // instead of complaining about a missing manifest. The search stops at "--", which lets a file
  // be called --help.
  for (const std::string& word : words) {
    if (word == "--") break;
    if (word == "--help" || word == "-h") {
      print_usage(stdout);
      std::puts("\nThe manifest and every command are described in docs/manifest.md.");
      return kOk;
    }
    if (word == "--version") {
      std::puts("quire-bind " QUIRE_VERSION);
      return kOk;
    }
  }
  if (words.empty()) return usage_error("");
  for (const Command& command : commands()) {
    if (words[0] != command.spec.name) continue;
    CommandLine line;
    std::string error;
    // The command's own name is left out, so arguments[0] is the first argument after it.
    if (!parse_command_line(command.spec, {words.begin() + 1, words.end()}, &line, &error))
      return usage_error(error);
    return command.run(line);
  }
  return usage_error("no command " + words[0]);
}
