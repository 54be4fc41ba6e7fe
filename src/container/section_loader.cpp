#include "container/section_loader.h"

#include "container/capacity.h"
#include "container/issue_data.h"
#include "container/program_file.h"
#include "platform/runtime.h"

void load_section(int16_t n) {
  if (n < 0 || n >= kShownSections) {
    console_print("Section fault %d\n", n);
    exit_program(kExitFailure);
  }
  char problem[128];
  if (section_capacity_problem(n, problem, sizeof problem)) fail_program_file(nullptr, problem);
  FILE* file = open_program_file();
  if (!file) fail_program_file(nullptr, "Error! Can't open program file!\n");
  const SectionRecord& section = section_table.sections[n];
  for (int p = 0; p < section.page_count; ++p) {
    const PageRecord& page = page_table.pages[n][p];
    if (!seek_program_file(file, page.items_offset))
      fail_program_file(file, "Error!  Can't seek in program file!\n");
    if (read_program_file(file, item_tables[p].items, sizeof(ItemRecord),
                          static_cast<size_t>(page.item_count)) == 0)
      fail_program_file(file, "Error!  Can't read section data\n");
  }
  std::fclose(file);
  current_section = n;
}
