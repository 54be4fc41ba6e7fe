/*
 * Holds the shared issue records, with a reset that zeroes them and current_section but leaves
 * program_path alone.
 */
#include "container/issue_data.h"

IssueHeader issue_header;
SectionTable section_table;
PageTable page_table;
ItemTable item_tables[kMaxPages];
int16_t current_section = 0;
std::string program_path;

void issue_data_reset() {
  issue_header = IssueHeader{};
  section_table = SectionTable{};
  page_table = PageTable{};
  for (ItemTable& table : item_tables) table = ItemTable{};
  current_section = 0;
}
