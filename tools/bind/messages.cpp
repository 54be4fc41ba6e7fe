#include "messages.h"

#include <cstdio>

void say(const std::string& message) {
  size_t start = 0;
  while (start <= message.size()) {
    size_t end = message.find('\n', start);
    if (end == std::string::npos) end = message.size();
    std::fprintf(stderr, "quire-bind: %s\n", message.substr(start, end - start).c_str());
    start = end + 1;
  }
}
