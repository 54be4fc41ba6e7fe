// Lays an issue out as the data appended to a reader's image, in the order
// the reader's tools agree on: fonts, start-up then farewell pictures, the
// objects of each section's items and pages, one 0xFF and all ItemTables,
// the PageTable, the SectionTable, and last the IssueHeader. Each object has
// a 0xFF in front and every stored offset is absolute in the bound file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "container/records.h"
#include "issue_outline.h"

struct IssueLayout {
  std::vector<uint8_t> data;   // to append to the image
  uint32_t header_offset = 0;  // of the IssueHeader, in the bound file
  IssueHeader header{};
  SectionTable section_table{};
  PageTable page_table{};
};

// The outline must be within the capacities (the manifest reader sees to that).
// False with a reason when the bound file would reach 2^31 bytes, beyond
// which the reader cannot seek.
bool lay_out_issue(const IssueOutline& outline, uint64_t image_size, IssueLayout* layout,
                   std::string* error);
