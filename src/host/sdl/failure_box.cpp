#include "host/sdl/failure_box.h"

namespace {

// What the reader prints when no issue is bound onto it, and what the host
// adds to that.
constexpr const char* kNoIssueLine = "You have to add data for this to work right.";
constexpr const char* kBareReaderNote =
    "This copy of quire has no issue bound onto it: quire-bind builds an issue and binds it "
    "onto the reader (see the README).";

}  // namespace

std::string failure_box_text(const char* messages) {
  const std::string s = messages ? messages : "";
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  std::string text = s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
  if (text.find(kNoIssueLine) != std::string::npos) text += std::string("\n\n") + kBareReaderNote;
  return text;
}
