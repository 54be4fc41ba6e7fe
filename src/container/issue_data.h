// The in-memory images of the issue records, held for the whole run.
#pragma once

#include <cstdint>
#include <string>

#include "container/records.h"

extern IssueHeader issue_header;
extern SectionTable section_table;
extern PageTable page_table;
// ItemTable p holds the items of page p of current_section.
extern ItemTable item_tables[kMaxPages];
extern int16_t current_section;

// The reader's own executable, opened by every reader of issue data.
extern std::string program_path;

// Zeroed records, section 0 (tests).
void issue_data_reset();
