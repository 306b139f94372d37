// When the X server takes the window away (another client destroys it, or kills our connection
// as a window manager's "force quit" does), Xlib's default handlers exit the process from under
// the running game. These hooks turn both into an orderly end instead.
#pragma once

#include <SDL.h>

#include <functional>

// window_lost runs on the window thread when an X request fails on our destroyed window; later
// errors are then ignored, since SDL still talks to the dead window while shutting down.
// connection_lost runs when the connection itself is gone: no X call can follow, so it must end
// the process itself. Does nothing when the window is not on X11.
void GuardX11Window(SDL_Window* window, std::function<void()> window_lost,
                    std::function<void()> connection_lost);

// True once the window was destroyed under us. SDL would tear the dead window down through
// Xlib's default handlers, which exit on the errors that brings, so the caller skips that.
bool X11WindowLost();

// The window's X connection, for a thread that sleeps until the server sends something; -1 when
// the window is not on X11.
int X11ConnectionFd(SDL_Window* window);
// Before such a sleep: sends what Xlib holds back and tells whether events have already come in
// (read off the connection, so they would not wake the sleep). False when not on X11.
bool X11EventsWaiting(SDL_Window* window);

// Whether an X server answers at the display named by DISPLAY: SDL's own word for a display that
// cannot be opened names no display.
bool X11DisplayAnswers();
