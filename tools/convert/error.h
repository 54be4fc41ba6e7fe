// The one way conversions report bad input: an exception whose message is
// ready to print, naming the file (and, for texts, the line and column).
#pragma once

#include <stdexcept>
#include <string>

namespace convert {

class ConvertError : public std::runtime_error {
 public:
  explicit ConvertError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace convert
