// The container's state, in one record held for the whole run: the in-memory
// images of the issue records, the path of the reader's own executable and
// the descriptor every reader of issue data reads it through. `container =
// {}` is the state at program start (the descriptor closed); the names below
// are the records' own, for the code that reads them.
#pragma once

#include <cstdint>
#include <string>

#include "container/records.h"

// The program file as the run opened it (program_file.h), and the path it
// was opened by. Owns the descriptor: a record that is replaced or ends
// closes it.
struct RunProgramFile {
  RunProgramFile() = default;
  RunProgramFile(RunProgramFile&& other) noexcept;
  RunProgramFile& operator=(RunProgramFile&& other) noexcept;
  ~RunProgramFile();

  int descriptor = -1;
  std::string path;
};

struct ContainerState {
  IssueHeader issue_header;
  SectionTable section_table;
  PageTable page_table;
  // ItemTable p holds the items of page p of current_section.
  ItemTable item_tables[kMaxPages];
  int16_t current_section = 0;
  // The reader's own executable, opened by every reader of issue data.
  std::string program_path;
  RunProgramFile run_file;
};

extern ContainerState container;

inline constexpr IssueHeader& issue_header = container.issue_header;
inline constexpr SectionTable& section_table = container.section_table;
inline constexpr PageTable& page_table = container.page_table;
inline constexpr auto& item_tables = container.item_tables;
inline constexpr int16_t& current_section = container.current_section;
inline constexpr std::string& program_path = container.program_path;
