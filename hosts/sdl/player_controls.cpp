/*
 * Takes the host's own keys and focus changes out of the event stream and keeps the pause, the
 * volume and the overlay that shows them. Handle changes the state and marks the overlay stale;
 * UpdateOverlay later rebuilds it and passes it to the display only if it differs from the one
 * shown. NextChange gives the time by which UpdateOverlay must run again to take the volume note
 * away.
 */
#include "hosts/sdl/player_controls.h"

#include <algorithm>
#include <string>

#include "hosts/sdl/key_translation.h"
#include "hosts/sdl/speaker.h"

int VolumeKeyStep(SDL_Keycode sym, Uint16 mod) {
  if (!(mod & KMOD_CTRL) || (mod & (KMOD_ALT | KMOD_GUI))) return 0;
  if (sym == SDLK_MINUS || sym == SDLK_KP_MINUS) return -PlayerControls::kVolumeStep;
  if (sym == SDLK_PLUS || sym == SDLK_EQUALS || sym == SDLK_KP_PLUS) {
    return PlayerControls::kVolumeStep;
  }
  return 0;
}

PlayerControls::PlayerControls(Display& display, WindowLink& link, const SdlRunOptions& options)
    : display_(display),
      link_(link),
      pause_on_focus_loss_(options.pause_on_focus_loss),
      volume_(options.volume) {}

bool PlayerControls::Handle(const SDL_Event& event, Clock::time_point now) {
  if (event.type == SDL_WINDOWEVENT) {
    if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && pause_on_focus_loss_) {
      // The key's own pause is passed on unchanged, so regaining focus does not lift a pause made
      // by the key.
      SetPaused(by_key_, true);
    } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && by_focus_) {
      SetPaused(by_key_, false);
    }
    return false;
  }
  if (event.type == SDL_TEXTINPUT) {
    // SDL sends a key's text after the key itself: the text of a key taken here is ours too.
    const bool ours = took_key_;
    // Cleared on use, so one key press claims at most one text event.
    took_key_ = false;
    return ours;
  }
  // The text, when a key has any, comes before its release.
  if (event.type == SDL_KEYUP) took_key_ = false;
  if (event.type != SDL_KEYDOWN) return false;
  took_key_ = TakeKey(event.key, now);
  return took_key_;
}

bool PlayerControls::TakeKey(const SDL_KeyboardEvent& key, Clock::time_point now) {
  const SDL_Keysym& sym = key.keysym;
  if (IsFullscreenToggle(sym.sym, sym.mod)) {
    // A held key repeats; repeats are swallowed without toggling again.
    if (!key.repeat) display_.ToggleFullscreen();
    return true;
  }
  if (sym.sym == SDLK_PAUSE) {
    // Paused either way, the key resumes.
    if (!key.repeat) SetPaused(!Paused(), false);
    return true;
  }
  const int step = VolumeKeyStep(sym.sym, sym.mod);
  if (step == 0) return false;
  ChangeVolume(step, now);
  return true;
}

void PlayerControls::SetPaused(bool by_key, bool by_focus) {
  const bool was = Paused();
  by_key_ = by_key;
  by_focus_ = by_focus;
  // Both causes are stored before this return: losing focus while paused by key changes no visible
  // state, yet is remembered.
  if (Paused() == was) return;
  overlay_stale_ = true;
  link_.SetPaused(Paused());
  SDL_SetWindowTitle(display_.Window(), Paused() ? "ZAPHIVE (paused)" : "ZAPHIVE");
}

void PlayerControls::ChangeVolume(int step, Clock::time_point now) {
  // Stops at the ends: 95 plus a step of 10 gives 100.
  volume_ = std::clamp(volume_ + step, 0, 100);
  // The gain follows at once; the game's thread opens or closes the device as it must.
  SetSpeakerVolume(volume_);
  // Each change restarts the note's full time, even when the volume was already at its limit.
  note_until_ = now + kNoteShown;
  overlay_stale_ = true;
}

bool PlayerControls::UpdateOverlay(Clock::time_point now) {
  if (note_until_ && now >= *note_until_) {
    note_until_.reset();
    overlay_stale_ = true;
  }
  if (!overlay_stale_) return false;
  overlay_stale_ = false;
  Overlay overlay;
  overlay.dim = Paused();
  if (Paused()) overlay.word = "PAUSED";
  if (note_until_) overlay.note = "VOLUME " + std::to_string(volume_);
  // Pressing plus again at 100 while the note shows builds the same overlay, so no redraw is asked
  // for.
  if (overlay == shown_) return false;
  shown_ = overlay;
  display_.SetOverlay(overlay);
  return true;
}

std::optional<PlayerControls::Clock::time_point> PlayerControls::NextChange() const {
  return note_until_;
}
