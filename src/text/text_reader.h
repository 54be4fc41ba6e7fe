// The full-screen text reader: key bar and one page of a text at a time.
#pragma once

#include <cstdint>

int16_t open_text_reader(uint32_t offset, uint32_t size);
int16_t show_text_page(int32_t page);
