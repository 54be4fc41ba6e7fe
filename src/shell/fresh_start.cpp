#include "shell/fresh_start.h"

#include <csignal>

#include "container/issue_data.h"
#include "devices/mouse.h"
#include "fonts/font_files.h"
#include "pictures/picture_state.h"
#include "platform/machine.h"
#include "platform/runtime.h"
#include "screens/activation.h"
#include "screens/buttons.h"
#include "shell/shell_state.h"
#include "text/text_state.h"

void start_afresh() {
  delete_temp_files();
  std::signal(SIGINT, SIG_DFL);
  // One record per layer: a layer's new state goes into its record and is
  // reset with it, so this list grows only with a new layer.
  machine = {};
  container = {};
  devices = {};
  font_files = {};
  pictures = {};
  screens = {};
  text_state = {};
  shell = {};
  set_click_handler(activate_button);
}
