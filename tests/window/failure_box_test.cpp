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
  EXPECT_EQ(failure_box_text("Init Error 4!  Can't seek\n  at 12\n\n"),
            "Init Error 4!  Can't seek\n  at 12");
  EXPECT_EQ(failure_box_text("This hypertext has become corrupted.\nPlease get a fresh copy.\n"),
            "This hypertext has become corrupted.\nPlease get a fresh copy.");
  EXPECT_EQ(failure_box_text(""), "");
  EXPECT_EQ(failure_box_text(nullptr), "");
}

}  // namespace
