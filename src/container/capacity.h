// The fixed tables hold 16 sections, 26 pages a section, 16 items a page or
// section, 16 font slots and 16 pictures of each kind, and the stored counts
// index them directly. An issue whose counts reach past a table (or are
// negative, which reaches past it once a count is taken as unsigned) is
// refused when it is loaded, with one message line and the failure status,
// before anything is read into or drawn from a table.
#pragma once

#include <cstddef>
#include <cstdint>

// When a count is out of range: writes the message line (with its newline)
// for the first such count and returns true.

// The header's counts, and those of section 0 and every section below
// section_count (the only sections a key or tab can reach).
bool issue_capacity_problem(char* message, size_t capacity);

// page_count and item_count of section n and item_count of its pages.
bool section_capacity_problem(int16_t n, char* message, size_t capacity);
