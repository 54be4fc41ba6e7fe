#include "host/sdl/failure_box.h"

const char* const kBareReaderNote =
    "This copy of quire has no issue bound onto it: quire-bind builds an issue and binds it "
    "onto the reader (see the README).";

std::string failure_box_text(const char* messages, const std::string& note) {
  const std::string s = messages ? messages : "";
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  std::string text = s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
  if (!note.empty()) text += "\n\n" + note;
  return text;
}
