// The real window: SDL2 video, keyboard and pointer.
//
// Creating the host needs no display. The window opens at the first switch
// to a graphics mode and closes at the switch back to the start-up mode; a
// window that cannot be opened then ends the run with status 3 and a hint to
// run headless. The environment steers it: QUIRE_SCALE, QUIRE_FULLSCREEN,
// QUIRE_HOLD_MS, QUIRE_SHOTDIR, QUIRE_NO_DIALOG; an input script, when
// given, is played first, and real input is taken once it has ended.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/common/script.h"
#include "platform/host.h"

// Never fails today; `error` stays for hosts that can refuse to start.
std::unique_ptr<Host> make_sdl_host(std::vector<ScriptStep> steps, std::string* error);
