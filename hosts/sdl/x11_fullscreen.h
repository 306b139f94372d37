// Full screen on an X server with no window manager: the request SDL sends is the window
// manager's to grant, so there nobody resizes the window and SDL draws for a size it does not
// have. These give the window the size SDL believes it has, by the plain X request.
#pragma once

#include <SDL.h>

// True when the window is on X11 and no EWMH window manager runs on its screen.
bool X11WithoutWindowManager(SDL_Window* window);

// The X window's place and size as the server has them now, every request sent so far handled;
// false when the window is not on X11.
bool X11WindowPlace(SDL_Window* window, SDL_Rect* place);

// Moves and resizes the X window itself; false when the window is not on X11.
bool X11MoveResize(SDL_Window* window, int x, int y, int w, int h);

// Waits until the X server has handled every request sent so far. SDL's wake-ups reach the
// window through a connection of their own; one still in flight when the window goes would
// come back as an error at that connection's close, after SDL has put back Xlib's handler,
// which ends the process.
void X11Settle(SDL_Window* window);
