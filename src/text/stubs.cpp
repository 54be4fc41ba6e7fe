// Placeholders until the text code lands.
#include "text/paginator.h"
#include "text/text_box.h"
#include "text/text_reader.h"

char spill_name[kTempNameCapacity] = {};
int32_t text_end = 0;
int16_t text_font = 0;
int16_t text_pitch = 10;

int16_t draw_text_box(uint32_t, uint32_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {
  return 0;
}
// A count of 1 makes the last page 0, so step_text_page, starting from page 0, has nowhere to go
// and draws nothing.
int32_t paginate_text(uint32_t, uint32_t) { return 1; }
int16_t open_text_reader(uint32_t, uint32_t) { return 0; }
int16_t show_text_page(int32_t) { return 0; }
