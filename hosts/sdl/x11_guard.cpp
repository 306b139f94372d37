/*
 * Installs process-wide Xlib handlers that turn the loss of the window or the connection into the
 * caller's callbacks, and offers queries about the same connection. Errors that do not concern the
 * guarded window go on to the handler that was there before, until the window is gone.
 */
#include "hosts/sdl/x11_guard.h"

#include <SDL_syswm.h>

#include <utility>

namespace {

struct Guard {
  Window window = 0;
  bool window_gone = false;
  std::function<void()> window_lost;
  std::function<void()> connection_lost;
  XErrorHandler previous_error = nullptr;
};

// Global because Xlib's handlers receive no user data; it holds one window at a time.
Guard g_guard;

int OnXError(Display* display, XErrorEvent* error) {
  if (g_guard.window_gone) return 0;
  if (error->resourceid == g_guard.window) {
    // Set before the callback, so further errors are already ignored. The callback runs inside an
    // Xlib error handler and must send no X requests itself.
    g_guard.window_gone = true;
    if (g_guard.window_lost) g_guard.window_lost();
    return 0;
  }
  return g_guard.previous_error != nullptr ? g_guard.previous_error(display, error) : 0;
}

int OnXConnectionLost(Display*) {
  if (g_guard.connection_lost) g_guard.connection_lost();
  return 0;  // Xlib exits when this returns; connection_lost normally does that first
}

}  // namespace

void GuardX11Window(SDL_Window* window, std::function<void()> window_lost,
                    std::function<void()> connection_lost) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  g_guard.window = info.info.x11.window;
  g_guard.window_lost = std::move(window_lost);
  g_guard.connection_lost = std::move(connection_lost);
  g_guard.previous_error = XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnXConnectionLost);
}

bool X11WindowLost() {
  return g_guard.window_gone;
}

namespace {

Display* X11DisplayOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return info.info.x11.display;
}

}  // namespace

int X11ConnectionFd(SDL_Window* window) {
  Display* display = X11DisplayOf(window);
  return display != nullptr ? ConnectionNumber(display) : -1;
}

bool X11EventsWaiting(SDL_Window* window) {
  Display* display = X11DisplayOf(window);
  // QueuedAfterFlush flushes the output and reads what has arrived, without blocking.
  return display != nullptr && XEventsQueued(display, QueuedAfterFlush) > 0;
}

bool X11DisplayAnswers() {
  ::Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  XCloseDisplay(display);
  return true;
}
