// Each reader module's clean state; a module adds its reset here.
#include "container/issue_data.h"
#include "devices/mouse.h"
#include "screens/activation.h"
#include "screens/buttons.h"
#include "screens/page_screen.h"
#include "support/machine.h"

void reset_reader() {
  issue_data_reset();
  mouse_interface_reset();
  buttons_reset();
  page_screen_reset();
  activation_reset();
}
