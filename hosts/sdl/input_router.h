// Turns the window's input events into window input for the game's host, and carries the game's
// pointer moves back to the host pointer. Window thread only.
#pragma once

#include <SDL.h>

#include <optional>

#include "hosts/sdl/display.h"
#include "hosts/sdl/window_link.h"

class InputRouter {
 public:
  InputRouter(Display& display, WindowLink& link) : display_(display), link_(link) {}

  // Handles one event; the window's own keys (fullscreen) stay here.
  void Handle(const SDL_Event& event);
  // Moves the host pointer where the game put the driver's, when the window has the focus.
  void ApplyWarp();

 private:
  // Posts the event with the pointer's place; false for the echo of our own warp.
  void PostAt(HostEvent event, int window_x, int window_y);

  Display& display_;
  WindowLink& link_;
  // The window pixel the host pointer was warped to: its echo must not move the driver, which
  // already holds the game's exact position.
  std::optional<WindowPoint> warped_to_;
  // A key-down event came since the last text, which is then that key's text.
  bool key_went_down_ = false;
};
