// Running an executable image that exists only in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Puts `image` into an anonymous memory file called `name` and executes it
// in place of this process, with argument 0 `name`, no other arguments and
// this process's environment. Returns only on failure, with the reason in
// `error`. No file is left anywhere: the memory file goes with the process.
void run_from_memory(const std::vector<uint8_t>& image, const std::string& name,
                     std::string* error);
