#pragma once
// Whether someone makes the window full screen when asked. On a bare X server (no window
// manager, or one without full-screen support) nobody does: the window keeps its size and
// place while SDL already reports the full-screen size, so the window does it itself.
#include <SDL.h>

namespace frontend {

bool WindowManagerDoesFullscreen(SDL_Window* window);

}  // namespace frontend
