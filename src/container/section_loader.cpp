/*
 * Loading a section checks its number and record counts, then seeks to and reads each page's item
 * table in turn.
 */
#include "container/section_loader.h"

#include "container/capacity.h"
#include "container/issue_data.h"
#include "container/program_file.h"
#include "platform/runtime.h"

namespace {

constexpr ItemTableMessages kSectionMessages = {
    "Error!  Can't seek in program file!\n",
    "Error!  Can't read section data\n",
};

}  // namespace

// Page p's items land in item_tables[p], overwriting what the previous section left there.
void read_item_tables(ProgramFile& file, int16_t n, const ItemTableMessages& messages) {
  const SectionRecord& section = section_table.sections[n];
  for (int p = 0; p < section.page_count; ++p) {
    const PageRecord& page = page_table.pages[n][p];
    if (!file.seek(page.items_offset)) fail_run(messages.seek_failed);
    if (file.read(item_tables[p].items, sizeof(ItemRecord), static_cast<size_t>(page.item_count)) ==
        0)
      fail_run(messages.read_failed);
  }
}

void load_section(int16_t n) {
  if (n < 0 || n >= kShownSections) {
    console_print("Section fault %d\n", n);
    exit_program(kExitFailure);
  }
  char problem[128];
  // This must come before the read: the counts in the section's records decide how many tables are
  // filled and how many records go into each.
  if (section_capacity_problem(n, problem, sizeof problem)) fail_run(problem);
  ProgramFile file;
  if (!file.is_open()) fail_run("Error! Can't open program file!\n");
  read_item_tables(file, n, kSectionMessages);
  file.close();
  // Set last, once all the tables are in.
  current_section = n;
}
