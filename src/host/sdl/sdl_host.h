// The real window: SDL2 video, keyboard and pointer.
//
// Creating the host needs no display. The window opens at the first switch
// to a graphics mode and closes at the switch back to the start-up mode; a
// window that cannot be opened then ends the run with status 3 and a hint to
// run headless, and so does a display nobody can see (SDL's offscreen and
// dummy drivers, unless SDL_VIDEODRIVER asks for them). The environment
// steers it: QUIRE_SCALE, QUIRE_FULLSCREEN, QUIRE_SCALING, QUIRE_HOLD_MS,
// QUIRE_SHOTDIR, QUIRE_SHOTSIZE, QUIRE_NO_DIALOG; the window's size, place
// and full-screen state are remembered between runs (window_memory.h). An
// input script, when given, is played first, and real input is taken once
// it has ended; a run a script drives never shows a message box.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/common/script.h"
#include "platform/host.h"

// Never fails today; `error` stays for hosts that can refuse to start.
std::unique_ptr<Host> make_sdl_host(std::vector<ScriptStep> steps, std::string* error);
