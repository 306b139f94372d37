// Turns the window's input events into window input for the game's host, and carries the game's
// pointer moves back to the host pointer. Window thread only.
#pragma once

#include <SDL.h>

#include <optional>
#include <utility>

#include "hosts/sdl/display.h"
#include "hosts/sdl/window_link.h"

class InputRouter {
 public:
  InputRouter(Display& display, WindowLink& link);

  // Handles one event; the host's own keys were taken before (PlayerControls).
  void Handle(const SDL_Event& event);
  // Moves the host pointer where the game put the driver's, when the window has the focus and
  // pointers can be warped (not on Wayland, where SDL 2.26 would lock the pointer instead).
  void ApplyWarp();

  // Where the pointer is for the game, in window coordinates, as last moved or warped; the
  // picture's centre before anything moved it.
  void PointerPlace(double* x, double* y) const;
  // Moves the pointer for the game to (x, y) in window coordinates (a gamepad's aim), and the
  // host pointer with it where it can be.
  void MovePointer(double x, double y);

 private:
  // Posts the event with the pointer's place; false for the echo of our own warp.
  void PostAt(HostEvent event, int window_x, int window_y);
  // Moves the host pointer to p where it can be, noting the warp so that its echo is ignored.
  void WarpHostPointer(WindowPoint p);

  Display& display_;
  WindowLink& link_;
  // The window pixel the host pointer was warped to: its echo must not move the driver, which
  // already holds the game's exact position.
  std::optional<WindowPoint> warped_to_;
  // A key-down event came since the last text, which is then that key's text.
  bool key_went_down_ = false;
  std::optional<std::pair<double, double>> pointer_;  // for the game, in window coordinates
  bool can_warp_;
};
