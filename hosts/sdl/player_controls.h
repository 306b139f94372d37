// What the player controls in the host rather than in the game: the pause (the Pause key, and
// losing the window's focus unless that is turned off), the volume (Ctrl+minus, Ctrl+plus) and
// full screen (F11, Alt+Enter); and what the window shows of them, drawn over the picture and
// said in its title. Window thread only.
#pragma once

#include <SDL.h>

#include <chrono>
#include <optional>

#include "hosts/sdl/display.h"
#include "hosts/sdl/run_options.h"
#include "hosts/sdl/window_link.h"

class PlayerControls {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kVolumeStep = 10;
  // How long the volume stays on the picture after a change.
  static constexpr Clock::duration kNoteShown = std::chrono::milliseconds(1500);

  PlayerControls(Display& display, WindowLink& link, const SdlRunOptions& options);

  // True when the event was one of these keys or their text, which the game never sees, paused
  // or not.
  bool Handle(const SDL_Event& event, Clock::time_point now);
  bool Paused() const { return by_key_ || by_focus_; }
  int Volume() const { return volume_; }

  // Hands the display what to draw over the picture now; true when that changed.
  bool UpdateOverlay(Clock::time_point now);
  // When the overlay changes by itself next (the volume's note going away), if it will.
  std::optional<Clock::time_point> NextChange() const;

 private:
  // Acts on the key when it is one of these; true when it was.
  bool TakeKey(const SDL_KeyboardEvent& key, Clock::time_point now);
  void SetPaused(bool by_key, bool by_focus);
  void ChangeVolume(int step, Clock::time_point now);

  Display& display_;
  WindowLink& link_;
  bool pause_on_focus_loss_;
  bool by_key_ = false, by_focus_ = false;
  // The last key down was one of these: the text that follows it is its own.
  bool took_key_ = false;
  int volume_;
  std::optional<Clock::time_point> note_until_;
  Overlay shown_;
  // The pause, the volume or its note changed since the overlay was last made.
  bool overlay_stale_ = false;
};

// Whether the volume keys are these: Ctrl with minus, or with plus or equals (plus without
// Shift), on the main keys or the keypad; the step they make, 0 for other keys.
int VolumeKeyStep(SDL_Keycode sym, Uint16 mod);
