// The end-to-end support itself: a child's sanitizer report fails the test
// that ran it, whatever status the child ended with (the sanitizers' own
// default, 1, is also the reader's status after Esc).
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/e2e.h"

namespace {

TEST(E2eSupport, AChildsSanitizerReportFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(run_process({SANITIZER_PROBE, "planted"}), "sanitizer report");
  EXPECT_EQ(sanitizer_line("a\nb.cpp:3:7: runtime error: signed integer overflow\n"),
            "b.cpp:3:7: runtime error: signed integer overflow");
  EXPECT_EQ(sanitizer_line("Error!  Can't read section data\n"), "");
#ifdef QUIRE_SANITIZED_CHILDREN
  // The real thing, in the sanitizer build: the report and the status 86.
  for (const char* what : {"heap", "overflow"}) {
    SCOPED_TRACE(what);
    EXPECT_NONFATAL_FAILURE(run_process({SANITIZER_PROBE, what}), "with status 86");
  }
#endif
}

}  // namespace
