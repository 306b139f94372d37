// Gamepads through SDL's game controller API, plugged in and out while the game runs: the left
// stick and the d-pad aim (the pointer the game sees moves through the same way in as the
// mouse's), the buttons go to the game's thread to become what the program waits for. Window
// thread only.
#pragma once

#include <SDL.h>

#include <chrono>
#include <map>
#include <optional>

#include "hosts/sdl/input_router.h"
#include "hosts/sdl/window_link.h"
#include "hosts/shared/pad_buttons.h"

class PadInput {
 public:
  using Clock = std::chrono::steady_clock;
  // How often the aim moves while a stick or the d-pad is held.
  static constexpr Clock::duration kStepPeriod = std::chrono::milliseconds(10);

  PadInput(Display& display, WindowLink& link, InputRouter& pointer);
  ~PadInput();
  PadInput(const PadInput&) = delete;
  PadInput& operator=(const PadInput&) = delete;

  // Paused, the pads' state is kept but nothing goes to the game save releases.
  void Handle(const SDL_Event& event, Clock::time_point now);
  // Moves the aim by the time since the last step, unless paused; returns when to step next
  // while it moves.
  std::optional<Clock::time_point> Step(Clock::time_point now);
  // How often the window must look at SDL's events for the pads: SDL reads a pad, and notices
  // one plugged in, only when its events are pumped, and nothing of it wakes the window.
  Clock::duration PumpPeriod() const;

 private:
  void Post(PadButton button, bool down);
  void LetEverythingGo();
  void OnButton(Uint8 button, bool down, Clock::time_point now);

  Display& display_;
  WindowLink& link_;
  InputRouter& pointer_;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  int stick_x_ = 0, stick_y_ = 0;
  int dpad_x_ = 0, dpad_y_ = 0;
  Clock::time_point dpad_since_;
  bool trigger_down_ = false;
  bool a_down_ = false;
  std::optional<Clock::time_point> last_step_;
};
