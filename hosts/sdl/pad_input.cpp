/*
 * Turns controller events into button posts on the window link and into pointer movement. Handle
 * records the stick, d-pad, trigger and A state in fields that all open pads share; Step then
 * turns the recorded deflection into a velocity, multiplies it by the time since the last step and
 * moves the pointer through the router. Step has to be called again at the time it returns, since
 * a stick held still sends no further events.
 */
#include "hosts/sdl/pad_input.h"

#include <algorithm>

#include "hosts/shared/pad_aim.h"

PadInput::PadInput(Display& display, WindowLink& link, InputRouter& pointer)
    : display_(display), link_(link), pointer_(pointer) {}

PadInput::~PadInput() {
  // The map owns the opened controllers: each is closed either here or when its removal event
  // arrives.
  for (const auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

void PadInput::Post(PadButton button, bool down) {
  // Presses are dropped while paused but releases still pass, so a button held when the pause
  // began does not stay down.
  if (link_.Paused() && down) return;
  link_.Post(WindowInput::Pad(button, down));
}

void PadInput::LetEverythingGo() {
  if (a_down_) Post(PadButton::kA, false);
  if (trigger_down_) Post(PadButton::kTrigger, false);
  a_down_ = trigger_down_ = false;
  // The axes are not kept per pad, so removing one pad also stops an aim held on another until its
  // next event.
  stick_x_ = stick_y_ = dpad_x_ = dpad_y_ = 0;
  last_step_.reset();
}

void PadInput::OnButton(Uint8 button, bool down, Clock::time_point now) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      // A second pad's A can repeat the state already recorded; only a change is posted.
      if (down == a_down_) return;
      a_down_ = down;
      Post(PadButton::kA, down);
      return;
    case SDL_CONTROLLER_BUTTON_B:
      Post(PadButton::kB, down);
      return;
    case SDL_CONTROLLER_BUTTON_START:
      Post(PadButton::kStart, down);
      return;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: {
      const bool horizontal =
          button == SDL_CONTROLLER_BUTTON_DPAD_LEFT || button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
      const int way =
          button == SDL_CONTROLLER_BUTTON_DPAD_LEFT || button == SDL_CONTROLLER_BUTTON_DPAD_UP ? -1
                                                                                               : 1;
      int& axis = horizontal ? dpad_x_ : dpad_y_;
      if (down) {
        // Timed from the moment the d-pad leaves rest: adding or switching a direction while one
        // is held keeps the earlier start.
        if (dpad_x_ == 0 && dpad_y_ == 0) dpad_since_ = now;
        axis = way;
      } else if (axis == way) {
        // Only the direction in force clears the axis. Left down gives -1, right down then gives
        // 1, and letting go of left leaves it at 1.
        axis = 0;
      }
      return;
    }
    default:
      return;
  }
}

void PadInput::Handle(const SDL_Event& event, Clock::time_point now) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) {
        // Keyed by instance ID because the removal event carries that, whereas the added event
        // carries a device index.
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
      }
      return;
    case SDL_CONTROLLERDEVICEREMOVED: {
      const auto it = pads_.find(event.cdevice.which);
      if (it == pads_.end()) return;
      SDL_GameControllerClose(it->second);
      pads_.erase(it);
      // What it held is let go: a pad pulled out mid-shot must not keep the button down.
      LetEverythingGo();
      return;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick_x_ = event.caxis.value;
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick_y_ = event.caxis.value;
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        // The previous state goes in with the value, and only a change of the result is posted.
        const bool down = TriggerDown(event.caxis.value, trigger_down_);
        if (down != trigger_down_) {
          trigger_down_ = down;
          Post(PadButton::kTrigger, down);
        }
      }
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      OnButton(event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN, now);
      return;
    default:
      return;
  }
}

std::optional<PadInput::Clock::time_point> PadInput::Step(Clock::time_point now) {
  const PadVelocity stick = StickVelocity(stick_x_, stick_y_);
  const PadVelocity dpad =
      DpadVelocity(dpad_x_, dpad_y_, std::chrono::duration<double>(now - dpad_since_).count());
  // Stick and d-pad add up, but together go no faster than full speed: 0.7 + 0.6 becomes 1.
  const double vx = std::clamp(stick.x + dpad.x, -1.0, 1.0);
  const double vy = std::clamp(stick.y + dpad.y, -1.0, 1.0);
  // A stick at rest inside its dead zone wakes nobody: its next move is an event.
  if (link_.Paused() || (vx == 0 && vy == 0)) {
    last_step_.reset();
    return std::nullopt;
  }
  // The first step after rest or a pause only starts the clock, so idle time never turns into
  // movement.
  if (!last_step_) {
    last_step_ = now;
    return now + kStepPeriod;
  }
  // Capped so that a late step cannot make the aim leap: at full speed it crosses at most a tenth
  // of the picture.
  const double seconds = std::min(std::chrono::duration<double>(now - *last_step_).count(), 0.1);
  last_step_ = now;
  const WindowBox box = display_.PictureBox();
  double x = 0, y = 0;
  pointer_.PointerPlace(&x, &y);
  x = std::clamp(x + vx * box.w * seconds, box.x, box.x + box.w - 1);
  y = std::clamp(y + vy * box.h * seconds, box.y, box.y + box.h - 1);
  pointer_.MovePointer(x, y);
  return now + kStepPeriod;
}

PadInput::Clock::duration PadInput::PumpPeriod() const {
  // A pad plugged in is noticed within a second; one in use is read as often as it aims.
  if (pads_.empty() || link_.Paused()) return std::chrono::seconds(1);
  return kStepPeriod;
}
