// The reader's palette and the colour registers.
#pragma once

// Base palette in entries 0..31, black in 32..255, registers programmed.
void reset_palette();
