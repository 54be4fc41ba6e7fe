// Programs that exist only in memory: a reader with an issue bound onto it
// in memory is run from an anonymous memory file, so no bound copy is ever
// written to disk and no folder mounted noexec stands in the way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An anonymous memory file called `name` holding `image`, opened read-only
// (the kernel executes no file that is open for writing) and closed on exec:
// its descriptor for fexecve, or -1 with the reason in `error`. The memory
// goes when the last descriptor of it closes.
int memory_program(const std::vector<uint8_t>& image, const std::string& name, std::string* error);

// Executes `image` in place of this process, with argument 0 `name`, no
// other arguments and this process's environment. Returns only on failure,
// with the reason in `error`.
void run_from_memory(const std::vector<uint8_t>& image, const std::string& name,
                     std::string* error);
