// Loading the issue and its sections from a real program file: every
// failure message, the capacity checks, the frame and what is in memory.
#include <cstring>
#include <functional>
#include <string>

#include "container/issue_data.h"
#include "container/section_loader.h"
#include "devices/mouse.h"
#include "platform/mouse_driver.h"
#include "platform/video.h"
#include "shell/start_up.h"
#include "support/issue_fixture.h"
#include "support/machine.h"

namespace {

// Each test attaches an issue to a program file, calls load_issue and then looks at the global
// tables it fills: issue_header, section_table, page_table and item_tables. An edit made with
// put_word or put_dword must be followed by rewrite() before loading, or the loader does not see
// it.
class LoaderTest : public MachineTest {};

// Section 0: pages A (one item) and B (three); section 1: one page of two.
IssueOutline two_sections() {
  // Both pages of section 0 start with one item. Page B is then replaced by one with three, and
  // its last record gets values of its own, so that a test can tell it was read from the right
  // place.
  IssueOutline outline;
  outline.sections.push_back(test_section("0=ONE", 2, 1));
  outline.sections[0].pages[1] = test_page(3);
  outline.sections[0].pages[1].items[2] = test_item(kItemText, 100, 200, 300, 50);
  outline.sections.push_back(test_section("1=TWO", 1, 2));
  return outline;
}

uint32_t header_at(const AttachedIssue& issue) { return issue.layout.header_offset; }

TEST_F(LoaderTest, ReadsTheRecordsAndDrawsTheFrame) {
  AttachedIssue issue(two_sections());
  EXPECT_EQ(load_issue(), 1);
  // The loaded records are compared as raw bytes with the ones laid out for the file, so every
  // field is covered, unused records included.
  EXPECT_EQ(std::memcmp(&issue_header, &issue.layout.header, sizeof issue_header), 0);
  EXPECT_EQ(std::memcmp(&section_table, &issue.layout.section_table, sizeof section_table), 0);
  EXPECT_EQ(std::memcmp(&page_table, &issue.layout.page_table, sizeof page_table), 0);
  // item_tables holds the pages of the current section only. Index 1 is page B of section 0, the
  // section that load_issue leaves current.
  const ItemRecord& text = item_tables[1].items[2];
  // The plus sign makes a plain value of the field. EXPECT_EQ takes its arguments by reference,
  // and a reference cannot be bound to a field of a packed record.
  EXPECT_EQ(+text.kind, kItemText);
  EXPECT_EQ(+text.x, 100);
  EXPECT_EQ(+text.height, 50);
  EXPECT_EQ(current_section, 0);

  EXPECT_EQ(video.mode, kMode640x480);
  EXPECT_EQ(pixel(300, 200), 15);  // content area
  EXPECT_EQ(pixel(550, 470), 7);   // bottom bar, right of the tabs
  EXPECT_EQ(pixel(632, 300), 7);   // right bar, below the tabs
  // The mouse is in use with its cursor shown, limited to the screen's rows.
  EXPECT_EQ(mouse_off, 0);
  EXPECT_EQ(cursor_shown, 1);
  EXPECT_TRUE(mouse_driver.visible);
  // Rows count from 0, so the last of the 480 is 479.
  EXPECT_EQ(mouse_driver.max_y, 479);
}

TEST_F(LoaderTest, WithoutADriverTheMouseStaysOff) {
  AttachedIssue issue(two_sections());
  // The driver has to be taken away before load_issue, which is where the mouse is set up.
  mouse_driver_install(false);
  EXPECT_EQ(load_issue(), 1);
  EXPECT_EQ(mouse_off, 1);
  EXPECT_EQ(cursor_shown, 0);
}

// damage runs on an attached issue before it is written back, and message is the complete console
// output expected, not just a part of it.
struct FailureCase {
  const char* name;
  std::function<void(AttachedIssue&)> damage;
  const char* message;
};

TEST_F(LoaderTest, EachFailureHasItsMessage) {
  const uint32_t kNegative = 0x80000000u;  // a signed seek refuses it
  auto header_dword = [](size_t field, uint32_t value) {
    // The inner function must copy field and value, since both are gone once header_dword returns.
    // The header's place is worked out only when the case runs, because no issue exists while the
    // table of cases is built.
    return [=](AttachedIssue& i) { i.put_dword(header_at(i) + field, value); };
  };
  auto header_word = [](size_t field, int16_t value) {
    return [=](AttachedIssue& i) { i.put_word(header_at(i) + field, value); };
  };
  auto section_word = [](int s, size_t field, int16_t value) {
    return [=](AttachedIssue& i) {
      i.put_word(i.layout.header.section_table_offset + sizeof(SectionRecord) * s + field, value);
    };
  };
  auto page_field = [](int s, int p, size_t field, uint32_t value, int size) {
    return [=](AttachedIssue& i) {
      // Every section takes up kMaxPages records in the page table, however many pages it uses.
      // With 26 pages to a section, page A of section 1 is record 1 * 26 + 0 = 26.
      const uint64_t at =
          i.layout.header.page_table_offset + sizeof(PageRecord) * (s * kMaxPages + p) + field;
      // item_count is a signed word and items_offset a dword, so the caller gives the size.
      // Writing 4 bytes to item_count would spill into the offset behind it. As a word, 0xFFFF
      // reads back as -1.
      if (size == 2) i.put_word(at, static_cast<int16_t>(value));
      else i.put_dword(at, value);
    };
  };
  // The numbers in the messages follow the order of loading: 1 is the seek to the header, 2 and 3
  // the seek and read of the section table, 4 and 5 those of the page table, 6 and 7 those of the
  // items, and 8 a count out of range. A page with an item_count of 0 fails as a read, because no
  // complete record comes back.
  const FailureCase cases[] = {
      {"program file missing", [](AttachedIssue&) { program_path = "/nonexistent/quire"; },
       "This program requires a DOS version higher than 3.3\n"
       "   and read access to itself for the duration of its run.\n"},
      {"header offset negative", [&](AttachedIssue& i) { i.stamp(kNegative); },
       "Init Error 1!  Can't seek in program file!\n"},
      {"header cut short",
       [](AttachedIssue& i) { i.stamp(static_cast<uint32_t>(i.bytes.size() - 913)); },
       "Error!  Can't read issue data\n"},
      {"header past the end",
       [](AttachedIssue& i) { i.stamp(static_cast<uint32_t>(i.bytes.size() + 5000)); },
       "Error!  Can't read issue data\n"},
      {"section table negative",
       header_dword(offsetof(IssueHeader, section_table_offset), kNegative),
       "Init Error 2!  Can't seek in program file!\n"},
      {"section table cut short",
       [](AttachedIssue& i) {
         // Only 7007 bytes are left from here to the end of the file, too few for the whole
         // section table. The seek therefore succeeds and the read fails.
         i.put_dword(header_at(i) + offsetof(IssueHeader, section_table_offset),
                     static_cast<uint32_t>(i.bytes.size() - 7007));
       },
       "Init Error 3!  Can't read section data\n"},
      {"page table negative", header_dword(offsetof(IssueHeader, page_table_offset), 0xFFFFFFF0u),
       "Init Error 4!  Can't seek in program file!\n"},
      {"page table cut short",
       [](AttachedIssue& i) {
         // The same for the page table: the offset is valid, but just 100 bytes follow it.
         i.put_dword(header_at(i) + offsetof(IssueHeader, page_table_offset),
                     static_cast<uint32_t>(i.bytes.size() - 100));
       },
       "Init Error 5!  Can't read section data\n"},
      {"items of page B negative",
       page_field(0, 1, offsetof(PageRecord, items_offset), kNegative, 4),
       "Init Error 6!  Can't seek in program file!\n"},
      {"page B without items", page_field(0, 1, offsetof(PageRecord, item_count), 0, 2),
       "Init Error 7!  Can't read section data\n"},
      {"items of page A past the end",
       page_field(0, 0, offsetof(PageRecord, items_offset), 1u << 30, 4),
       "Init Error 7!  Can't read section data\n"},
      {"section_count 17", header_word(offsetof(IssueHeader, section_count), 17),
       "Init Error 8!  Issue data out of range: section_count is 17, not 0 to 16\n"},
      {"section_count -1", header_word(offsetof(IssueHeader, section_count), -1),
       "Init Error 8!  Issue data out of range: section_count is -1, not 0 to 16\n"},
      {"font_count 17", header_word(offsetof(IssueHeader, font_count), 17),
       "Init Error 8!  Issue data out of range: font_count is 17, not 0 to 16\n"},
      {"startup pictures 17", header_word(offsetof(IssueHeader, startup_picture_count), 17),
       "Init Error 8!  Issue data out of range: startup_picture_count is 17, not 0 to 16\n"},
      {"startup pictures -2", header_word(offsetof(IssueHeader, startup_picture_count), -2),
       "Init Error 8!  Issue data out of range: startup_picture_count is -2, not 0 to 16\n"},
      {"farewell pictures 40", header_word(offsetof(IssueHeader, farewell_picture_count), 40),
       "Init Error 8!  Issue data out of range: farewell_picture_count is 40, not 0 to 16\n"},
      {"page_count 27", section_word(0, offsetof(SectionRecord, page_count), 27),
       "Init Error 8!  Issue data out of range: page_count of section 0 is 27, not 0 to 26\n"},
      {"section items 17", section_word(1, offsetof(SectionRecord, item_count), 17),
       "Init Error 8!  Issue data out of range: item_count of section 1 is 17, not 0 to 16\n"},
      {"page items 17 in a later section",
       page_field(1, 0, offsetof(PageRecord, item_count), 17, 2),
       "Init Error 8!  Issue data out of range: item_count of section 1 page A is 17, not 0 to "
       "16\n"},
      {"page items -1", page_field(0, 1, offsetof(PageRecord, item_count), 0xFFFF, 2),
       "Init Error 8!  Issue data out of range: item_count of section 0 page B is -1, not 0 to "
       "16\n"},
  };
  for (const FailureCase& c : cases) {
    // A new start and a new issue for each case keep earlier messages, a changed program_path or
    // an altered video mode from leaking into the next one.
    start("");
    AttachedIssue issue(two_sections());
    c.damage(issue);
    issue.rewrite();
    // load_issue ends the program on failure instead of returning, so it is run inside
    // exit_status_of, which hands back the status and lets the loop go on.
    EXPECT_EQ(exit_status_of([] { load_issue(); }), kExitFailure) << c.name;
    EXPECT_EQ(console_recent_output(), c.message) << c.name;
    // A mode still at its start-up value shows that all checks come before the switch to graphics,
    // which leaves the message readable on the text screen.
    EXPECT_EQ(video.mode, kModeStartup) << c.name << ": nothing is drawn";
  }
}

TEST_F(LoaderTest, CountsOfUnreachableRecordsAreNotChecked) {
  // Section 5 lies beyond section_count 2: its records are never used.
  AttachedIssue issue(two_sections());
  // 300 is far above the limit of 26, so the load would fail if this record were checked.
  issue.put_word(issue.layout.header.section_table_offset + sizeof(SectionRecord) * 5 +
                     offsetof(SectionRecord, page_count),
                 300);
  issue.rewrite();
  EXPECT_EQ(load_issue(), 1);
}

TEST_F(LoaderTest, UnterminatedStringsEndInsideTheirFields) {
  // A damaged issue whose last section label and last option string fill
  // their fields: reading them as strings must stop inside the tables.
  AttachedIssue issue(two_sections());
  // This is the last record of the table, the one place where an endless label would run out of
  // the whole table and not just into the next section.
  const uint64_t label = issue.layout.header.section_table_offset +
                         sizeof(SectionRecord) * (kMaxSections - 1) + offsetof(SectionRecord, label);
  std::memset(&issue.bytes[label], 'L', kLabelLength);
  const uint64_t options = issue.layout.header_offset + offsetof(IssueHeader, font_options) +
                           kFontOptionsLength * (kMaxFonts - 1);
  std::memset(&issue.bytes[options], 'h', kFontOptionsLength);
  issue.rewrite();
  EXPECT_EQ(load_issue(), 1);
  // The file has 'L' in the last byte of the field too. A length one less than the field means
  // that the loader has put a NUL there in memory, at the cost of the last character.
  EXPECT_EQ(std::strlen(section_table.sections[kMaxSections - 1].label), kLabelLength - 1u);
  EXPECT_EQ(std::strlen(issue_header.font_options[kMaxFonts - 1]), kFontOptionsLength - 1u);
}

TEST_F(LoaderTest, ShortItemTableCountsAsRead) {
  // Page A of section 1 names three records where only its two stand before
  // the PageTable; a read that yields complete records succeeds.
  AttachedIssue issue(two_sections());
  // Skipping kMaxPages records passes over all of section 0, which leads to page A of section 1.
  const uint64_t at = issue.layout.header.page_table_offset + sizeof(PageRecord) * kMaxPages +
                      offsetof(PageRecord, items_offset);
  // The last 20 bytes of the file hold one complete 17-byte record and 3 bytes of another, while
  // three records would take 51.
  issue.put_dword(at, static_cast<uint32_t>(issue.bytes.size() - 20));
  // item_count is the word directly in front of items_offset, hence at - 2.
  issue.put_word(at - 2, 3);
  issue.rewrite();
  EXPECT_EQ(load_issue(), 1);
  // Both paths must accept the short table: load_issue, which looks at the items of every page,
  // and load_section, which reads them again.
  load_section(1);
  EXPECT_EQ(current_section, 1);
}

TEST_F(LoaderTest, SectionLoading) {
  AttachedIssue issue(two_sections());
  ASSERT_EQ(load_issue(), 1);
  load_section(1);
  EXPECT_EQ(current_section, 1);
  // After the load, table 0 belongs to section 1. The second record stands 17 bytes, one record,
  // after the start of the page's items.
  EXPECT_EQ(std::memcmp(&item_tables[0].items[1],
                        &issue.bytes[issue.layout.page_table.pages[1][0].items_offset + 17], 17),
            0);

  // The current section is read again: a changed record shows.
  issue.put_word(issue.layout.page_table.pages[1][0].items_offset + offsetof(ItemRecord, x), 333);
  // There is no second load_issue here. load_section goes back to the file for the items and takes
  // their place from the page table in memory, which is still right because only an item's x was
  // changed.
  issue.rewrite();
  load_section(1);
  EXPECT_EQ(+item_tables[0].items[0].x, 333);

  // A section without pages reads nothing and becomes current.
  section_table.sections[2].page_count = 0;
  // The zero was written to the table in memory only, and load_section works from that table, so
  // the file needs no change.
  load_section(2);
  EXPECT_EQ(current_section, 2);
}

TEST_F(LoaderTest, SectionFailures) {
  struct Case {
    const char* name;
    int16_t section;
    // Unlike the cases of load_issue, these change the tables in memory or program_path, and they
    // do so after a good load. The file itself stays sound, so every failure comes from
    // load_section.
    std::function<void()> damage;
    const char* message;
  };
  const Case cases[] = {
      {"section 7", 7, [] {}, "Section fault 7\n"},
      {"section -1", -1, [] {}, "Section fault -1\n"},
      {"no program file", 1, [] { program_path = "/nonexistent/quire"; },
       "Error! Can't open program file!\n"},
      {"negative items offset", 1, [] { page_table.pages[1][0].items_offset = 0x80000000u; },
       "Error!  Can't seek in program file!\n"},
      {"page without items", 1, [] { page_table.pages[1][0].item_count = 0; },
       "Error!  Can't read section data\n"},
      {"items past the end", 1, [] { page_table.pages[1][0].items_offset = 1u << 30; },
       "Error!  Can't read section data\n"},
      {"page_count beyond the table", 1, [] { section_table.sections[1].page_count = 30; },
       "Init Error 8!  Issue data out of range: page_count of section 1 is 30, not 0 to 26\n"},
  };
  for (const Case& c : cases) {
    start("");
    AttachedIssue issue(two_sections());
    ASSERT_EQ(load_issue(), 1);
    // Section 7 is refused however many sections the issue has.
    issue_header.section_count = 16;
    c.damage();
    // load_issue has already run in this case, so only the text added after this point is compared
    // with the message.
    const int before = static_cast<int>(console_recent_output().size());
    EXPECT_EQ(exit_status_of([&] { load_section(c.section); }), kExitFailure) << c.name;
    EXPECT_EQ(console_recent_output().substr(before), c.message) << c.name;
    EXPECT_EQ(current_section, 0) << c.name << ": changed only after all reads";
  }
}

}  // namespace
