// A real program file for the loader: GIF bytes behind some filler in a
// temporary file that program_path names.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pictures/gif_bytes.h"

// Writes `gif` into a fresh temporary file after `lead` bytes of filler and
// points program_path at it; returns the offset of the GIF.
uint32_t write_program_file(const Bytes& gif, size_t lead = 1000);
