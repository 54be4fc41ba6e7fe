/*
 * Fills the shared issue tables by following offsets through the program file: the stamp locates
 * the header, and the header locates the section and page tables. That fixes the order of the
 * reads. The counts are checked and the strings terminated before section 0's item tables are
 * read, and a step that fails ends the run through fail_run.
 */
#include "container/issue_records.h"

#include "container/capacity.h"
#include "container/issue_data.h"
#include "container/program_file.h"
#include "container/section_loader.h"
#include "container/stamp_block.h"
#include "platform/runtime.h"

namespace {

// Start-up's own wording for read_item_tables, carrying on from Init Errors 1 to 5 below.
constexpr ItemTableMessages kFirstSectionMessages = {
    "Init Error 6!  Can't seek in program file!\n",
    "Init Error 7!  Can't read section data\n",
};

void seek_or_fail(ProgramFile& file, uint32_t offset, const char* message) {
  if (!file.seek(offset)) fail_run(message);
}

void read_or_fail(ProgramFile& file, void* into, size_t size, const char* message) {
  // Asks for one element of the full size, so a record cut short by the end of the file counts as
  // 0 and fails like a read error.
  if (file.read(into, size, 1) != 1) fail_run(message);
}

// Labels and option strings end within their fields even in a damaged
// issue, so nothing that draws or parses them reads past the tables. A
// sound issue has the NUL there already.
void terminate_strings() {
  for (SectionRecord& section : section_table.sections) section.label[kLabelLength - 1] = '\0';
  for (char* options : issue_header.font_options) options[kFontOptionsLength - 1] = '\0';
}

}  // namespace

void read_issue_records() {
  ProgramFile file;
  if (!file.is_open()) {
    console_print("This program requires a DOS version higher than 3.3\n");
    fail_run("   and read access to itself for the duration of its run.\n");
  }
  seek_or_fail(file, read_header_offset(), "Init Error 1!  Can't seek in program file!\n");
  read_or_fail(file, &issue_header, sizeof issue_header, "Error!  Can't read issue data\n");
  seek_or_fail(file, issue_header.section_table_offset,
               "Init Error 2!  Can't seek in program file!\n");
  read_or_fail(file, &section_table, sizeof section_table,
               "Init Error 3!  Can't read section data\n");
  seek_or_fail(file, issue_header.page_table_offset,
               "Init Error 4!  Can't seek in program file!\n");
  read_or_fail(file, &page_table, sizeof page_table, "Init Error 5!  Can't read section data\n");
  char problem[128];
  // The tables are filled by now, but their counts must not bound any other loop until this has
  // passed.
  if (issue_capacity_problem(problem, sizeof problem)) fail_run(problem);
  terminate_strings();
  read_item_tables(file, 0, kFirstSectionMessages);
}
