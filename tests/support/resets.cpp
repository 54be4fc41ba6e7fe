// Each module's clean state; a module adds its reset here.
#include "support/resets.h"

#include "container/issue_data.h"
#include "container/program_file.h"
#include "container/stamp_block.h"
#include "devices/mouse.h"
#include "fonts/font_files.h"
#include "pictures/gif_decoder.h"
#include "pictures/gif_loader.h"
#include "pictures/palette.h"
#include "pictures/row_writer.h"
#include "platform/machine.h"
#include "platform/runtime.h"
#include "screens/activation.h"
#include "screens/buttons.h"
#include "shell/reader.h"
#include "text/text_box.h"
#include "text/text_state.h"

namespace {

// The block as built, taken before any test writes into it.
const StampedBlock unbound_stamp = reader_stamp;

}  // namespace

void reset_machine() {
  runtime_reset();
  machine = {};
}

void reset_reader() {
  container = {};
  devices = {};
  screens = {};
  set_click_handler(activate_button);
  font_files = {};
  text_state = {};
  reader_stamp = unbound_stamp;
  shell_reset();
  pictures = {};
}
