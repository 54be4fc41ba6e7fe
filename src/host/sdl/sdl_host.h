// The real window: SDL2 video, keyboard and pointer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/common/script.h"
#include "platform/host.h"

// The window opens at the first switch to a graphics mode. Returns null with
// a reason when SDL cannot start at all.
std::unique_ptr<Host> make_sdl_host(std::vector<ScriptStep> steps, std::string* error);
