// Placeholder until the spine lands: the notice and the argument check.
#include "shell/reader.h"

#include "platform/runtime.h"
#include "shell/usage.h"

int reader_main(int argc, char**) {
  console_print("quire: a reader for one magazine issue.\n\n");
  if (argc > 1) {
    print_usage();
    return kExitDone;
  }
  console_print("You have to add data for this to work right.\n");
  return kExitFailure;
}
