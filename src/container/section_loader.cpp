// Placeholder until section loading lands.
#include "container/section_loader.h"

#include "container/issue_data.h"

void load_section(int16_t n) { current_section = n; }
