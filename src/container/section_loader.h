// Makes a section current by reading the item tables of all its pages.
#pragma once

#include <cstdint>

class ProgramFile;

// Returns only on success; every failure ends the run.
void load_section(int16_t n);

// What a failed seek and a failed read of an item table print.
struct ItemTableMessages {
  const char* seek_failed;
  const char* read_failed;
};

// Reads the item tables of section n's pages (whose counts are checked
// already) into item_tables; a read of no complete record counts as failed,
// so a page of 0 items ends the run. Every failure ends the run.
void read_item_tables(ProgramFile& file, int16_t n, const ItemTableMessages& messages);
