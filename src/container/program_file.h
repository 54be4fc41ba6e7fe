// Reading the issue data from the reader's own file. Nothing keeps the file
// open: each reader opens it by program_path, seeks to a stored offset, reads
// and closes it again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Opens the program file for reading as untranslated bytes; nullptr when it
// cannot be opened.
FILE* open_program_file();

// Seeks from the start of the file to a stored offset. Stored offsets go to a
// signed 32-bit seek, so one of 2^31 or more fails, as does any failed seek.
// A seek past the end succeeds; the read that follows finds nothing.
bool seek_program_file(FILE* file, uint32_t offset);

// Reads up to `count` blocks of `size` bytes; returns how many complete
// blocks were read (0 counts as a failed read everywhere).
size_t read_program_file(FILE* file, void* into, size_t size, size_t count);

// Closes the file (when there is one), prints the message and ends the run
// with the failure status.
[[noreturn]] void fail_program_file(FILE* file, const char* message);
