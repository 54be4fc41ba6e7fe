// The text of a failed window run's message box.
#include <gtest/gtest.h>

#include "host/sdl/failure_box.h"

namespace {

TEST(FailureBox, ReaderLinesExactlyAndForABareReaderHowToGetAnIssue) {
  const std::string bare = failure_box_text("\nYou have to add data for this to work right.\n");
  EXPECT_EQ(bare.rfind("You have to add data for this to work right.\n\n", 0), 0u) << bare;
  EXPECT_NE(bare.find("quire-bind"), std::string::npos) << bare;
  EXPECT_NE(bare.find("README"), std::string::npos) << bare;
  // Other failures: their lines exactly, inner spacing kept, nothing added.
  EXPECT_EQ(failure_box_text("Error opening file!\n  at 12\n\n"), "Error opening file!\n  at 12");
  EXPECT_EQ(failure_box_text("This hypertext has become corrupted.\nPlease get a fresh copy.\n"),
            "This hypertext has become corrupted.\nPlease get a fresh copy.");
  EXPECT_EQ(failure_box_text("Error opening temporary file!\n"), "Error opening temporary file!");
  EXPECT_EQ(failure_box_text("Unable to register fonts!  Returned -1\n"),
            "Unable to register fonts!  Returned -1");
  EXPECT_EQ(failure_box_text(""), "");
  EXPECT_EQ(failure_box_text(nullptr), "");
}

TEST(FailureBox, ACutOrDamagedFileGetsTheAdviceToFetchAFreshCopy) {
  // What the reader prints when its file ends too early or holds what no
  // sound issue holds; its own lines stay as they are, the note follows.
  const char* lines[] = {
      "Error!  Can't read issue data\n",
      "Init Error 3!  Can't read section data\n",
      "Init Error 8!  Issue data out of range: font_count is 40, not 0 to 16\n",
      "Section fault 3\nInit Error 7!  Can't read section data\n",
      "Out of data in font!\n",
      "Unable to register fonts!  Returned -2\n",
      "Unpack Error!  Can't seek in program file!\n",
  };
  for (const char* printed : lines) {
    SCOPED_TRACE(printed);
    const std::string text = failure_box_text(printed);
    const std::string own(printed, std::string(printed).size() - 1);
    EXPECT_EQ(text.rfind(own + "\n\n", 0), 0u) << text;
    EXPECT_NE(text.find("fresh copy"), std::string::npos) << text;
    EXPECT_EQ(text.find("quire-bind"), std::string::npos) << text;
  }
}

}  // namespace
