// quire-bind: builds an issue onto a copy of the reader, inspects a bound
// reader, or takes one apart again.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bind.h"
#include "bound_report.h"
#include "objects.h"
#include "render.h"
#include "unbind.h"
#include "web.h"

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

int usage() {
  std::fputs(
      "usage: quire-bind build MANIFEST -o OUT [--reader PATH]\n"
      "       quire-bind inspect FILE [--json]\n"
      "       quire-bind unbind FILE -o DIR\n"
      "       quire-bind render FILE -o DIR\n"
      "       quire-bind web [FILE] -o DIR [--reader WEB_READER_DIR]\n",
      stderr);
  return kUsage;
}

int failed(const std::string& message) {
  std::fprintf(stderr, "quire-bind: %s\n", message.c_str());
  return kFailed;
}

// The command's one positional argument and its options.
struct Arguments {
  std::string input, out, reader;
  bool json = false;
};

bool parse(int argc, char** argv, bool takes_out, bool takes_reader, bool takes_json,
           Arguments* args) {
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (takes_out && a == "-o" && i + 1 < argc) args->out = argv[++i];
    else if (takes_reader && a == "--reader" && i + 1 < argc) args->reader = argv[++i];
    else if (takes_json && a == "--json") args->json = true;
    else if (!a.empty() && a[0] != '-' && args->input.empty()) args->input = a;
    else return false;
  }
  return !args->input.empty() && (!takes_out || !args->out.empty());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string command = argv[1];
  Arguments args;
  std::string error;
  if (command == "build") {
    if (!parse(argc, argv, true, true, false, &args)) return usage();
    std::vector<std::string> warnings;
    const bool ok = build_command(args.input, args.out, args.reader, &error, &warnings);
    for (const std::string& w : warnings)
      std::fprintf(stderr, "quire-bind: warning: %s\n", w.c_str());
    return ok ? kOk : failed(error);
  }
  if (command == "inspect") {
    if (!parse(argc, argv, false, false, true, &args)) return usage();
    std::vector<uint8_t> bytes;
    if (!read_whole_file(args.input, &bytes, &error)) return failed(error);
    const Inspection inspection = inspect_bound_reader(bytes);
    const std::string report = args.json ? inspection_json(inspection, args.input)
                                         : inspection_text(inspection, args.input);
    std::fputs(report.c_str(), stdout);
    return inspection.problems.empty() ? kOk : kFailed;
  }
  if (command == "unbind") {
    if (!parse(argc, argv, true, false, false, &args)) return usage();
    bool exact = false;
    if (!unbind_command(args.input, args.out, &exact, &error)) return failed(error);
    if (!exact)
      std::fprintf(stderr,
                   "quire-bind: warning: %s is not laid out as build lays issues out; "
                   "building %s/issue.toml gives the same issue in build's order, not the same "
                   "bytes\n",
                   args.input.c_str(), args.out.c_str());
    return kOk;
  }
  if (command == "render") {
    if (!parse(argc, argv, true, false, false, &args)) return usage();
    RenderReport report;
    if (!render_command(args.input, args.out, &report, &error)) return failed(error);
    for (const std::string& n : report.notes) std::fprintf(stderr, "quire-bind: note: %s\n", n.c_str());
    for (const std::string& m : report.messages) std::fprintf(stderr, "quire-bind: the reader said: %s\n", m.c_str());
    std::printf("%zu screens in %s/index.html\n", report.screens.size(), args.out.c_str());
    return report.messages.empty() ? kOk : kFailed;
  }
  if (command == "web") {
    WebArguments web;
    if (!parse_web_arguments(argc, argv, &web)) return usage();
    return web_command(web, &error) ? kOk : failed(error);
  }
  return usage();
}
