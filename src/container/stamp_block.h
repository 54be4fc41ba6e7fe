// The reader's own StampBlock and stamp_crc. They live in the initialised
// data, so they stand in the program file where quire-bind finds them (by
// marker and ident) and writes header_offset, stamp and stamp_crc in place.
#pragma once

#include <cstdint>

#include "container/records.h"

// As built: marker, ident, zeros elsewhere, stamp_crc 0 (no issue attached).
extern StampedBlock reader_stamp;

// The 30 checksummed bytes and the fields, as they stand in memory now. They
// are read through volatile: a compiler that saw the built-in zeros could
// otherwise fold the check away, but the bound file holds other values.
void read_stamp_bytes(uint8_t bytes[sizeof(StampBlock)]);
uint32_t read_stamp_crc();
uint32_t read_header_offset();
