#include "host/sdl/failure_box.h"

#include <string_view>

namespace {

// What the host adds below the reader's own lines for the failures a person
// can act on.
constexpr const char* kNoIssueNote =
    "This copy of quire has no issue bound onto it: quire-bind builds an issue and binds it "
    "onto the reader (see the README).";
constexpr const char* kDamagedNote =
    "The issue in this file is cut short or damaged: get a fresh copy of the file from where it "
    "came from.";

// A failure told by the start of a line the reader prints for it, and the
// host's note for it.
struct HostNote {
  std::string_view reader_line;
  const char* note;
};

constexpr HostNote kHostNotes[] = {
    {"You have to add data for this to work right.", kNoIssueNote},
    // Records, sections, fonts, pictures or texts that are not where a sound
    // file has them: the file ends too early, or holds offsets no seek
    // reaches, counts beyond the tables, fonts the reader cannot register.
    {"Error!  Can't read issue data", kDamagedNote},
    {"Init Error ", kDamagedNote},
    {"Section fault ", kDamagedNote},
    {"Out of data in font!", kDamagedNote},
    {"Unable to register fonts!  Returned -2", kDamagedNote},
    {"Unable to register fonts!  Returned -3", kDamagedNote},
    {"Unable to register fonts!  Returned -4", kDamagedNote},
    {"ERROR!  Can't seek in program file!", kDamagedNote},
    {"Unpack Error!  Can't seek in program file!", kDamagedNote},
    {"Displaytext error!  Can't seek in program file!", kDamagedNote},
};

// The note for the first of the text's lines that one of kHostNotes names,
// or nullptr.
const char* host_note(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = text.substr(at, end - at);
    for (const HostNote& n : kHostNotes)
      if (line.starts_with(n.reader_line)) return n.note;
    at = end + 1;
  }
  return nullptr;
}

}  // namespace

std::string failure_box_text(const char* messages) {
  const std::string s = messages ? messages : "";
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  std::string text = s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
  if (const char* note = host_note(text)) text += std::string("\n\n") + note;
  return text;
}
