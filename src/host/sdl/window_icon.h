// quire's own icon on the window: data/icons/quire-64.png, compiled into the
// reader at build time, since a bound issue travels as one file.
#pragma once

#include <SDL.h>

// Leaves the window system's default icon when the picture cannot be read.
void set_window_icon(SDL_Window* window);
