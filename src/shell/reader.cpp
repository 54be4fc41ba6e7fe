/*
 * Brings the reader up in a fixed order, with the keyboard guard and signal handling in place
 * before the issue is loaded, then hands over to main_loop, which never returns.
 */
#include "shell/reader.h"

#include <csignal>

#include "container/issue_data.h"
#include "container/program_file.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "screens/activation.h"
#include "screens/buttons.h"
#include "shell/keyboard_guard.h"
#include "shell/main_loop.h"
#include "shell/stamp_check.h"
#include "shell/start_up.h"

void on_interrupt_signal(int) {
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGINT, on_interrupt_signal);
}

int reader_main(int argc, char** argv) {
  // Read before the guard goes in: keyboard_guard forwards events to this vector, so saving it
  // afterwards would make the guard call itself.
  saved_keyboard_vector = get_keyboard_vector();
  set_keyboard_vector(keyboard_guard);
  register_exit_routine(restore_keyboard_vector);
  std::signal(SIGINT, on_interrupt_signal);
  console_print("quire: a reader for one magazine issue.\n\n");
  if (argc > 1) {
    print_usage();
    return kExitDone;
  }
  program_path = running_executable_path(argc > 0 ? argv[0] : nullptr);
  set_click_handler(activate_button);
  check_stamp();
  load_issue();
  main_loop();
}
