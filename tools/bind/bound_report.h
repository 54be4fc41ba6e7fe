// inspect: the structure of a bound reader, and a check that a reader can
// use it: every offset and size inside the file, every count within its
// table, item kinds valid, pictures with a GIF signature, fonts with an MZ
// one that the reader's own .FON reader registers, texts NUL-terminated
// within their fields.
#pragma once

#include <string>
#include <vector>

#include "bound_file.h"

struct Inspection {
  uint64_t file_size = 0;
  bool readable = false;  // stamp block found, issue attached, tables inside
  BoundIssue issue;
  uint32_t computed_crc = 0;
  std::vector<std::string> problems;  // each makes the file unsound
  std::vector<std::string> notes;     // worth knowing, harmless
};

Inspection inspect_bound_reader(const std::vector<uint8_t>& file);

std::string inspection_text(const Inspection& inspection, const std::string& name);
std::string inspection_json(const Inspection& inspection, const std::string& name);
