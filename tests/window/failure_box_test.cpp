// The text of a failed window run's message box.
#include <gtest/gtest.h>

#include "host/sdl/failure_box.h"

namespace {

TEST(FailureBox, ReaderLinesExactlyThenTheHostNote) {
  struct Case { const char* messages; const char* note; const char* want; } cases[] = {
      {"\nYou have to add data for this to work right.\n", "Use quire-bind.",
       "You have to add data for this to work right.\n\nUse quire-bind."},
      // Inner lines and their spacing stay as printed.
      {"Init Error 4!  Can't seek\n  at 12\n\n", "", "Init Error 4!  Can't seek\n  at 12"},
      {"", "Use quire-bind.", ""},
      {nullptr, "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(failure_box_text(c.messages, c.note), c.want) << (c.messages ? c.messages : "null");
  const std::string note = kBareReaderNote;
  EXPECT_NE(note.find("quire-bind"), std::string::npos);
  EXPECT_NE(note.find("README"), std::string::npos);
}

}  // namespace
