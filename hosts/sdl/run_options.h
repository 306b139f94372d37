// How the real host is started, and what the player changed while it ran.
#pragma once

#include <optional>
#include <string>

// What the real host is started with.
struct SdlRunOptions {
  std::string record;       // write a recording of the game to this file
  std::string replay;       // play this recording instead of taking input
  bool headless = false;    // with replay: no window, no sound, as fast as it goes
  bool fullscreen = false;  // start in full screen; Alt+Enter and F11 still switch
  bool sound = true;        // false: no audio device is opened, the silent timer keeps the time
  // From the settings file unless the command line says otherwise.
  int volume = 100;  // percent; 0 opens no device, as sound off does
  bool pause_on_focus_loss = true;
  bool smooth = false;             // smooth scaling instead of sharp
  int window_w = 0, window_h = 0;  // 0: a size that fits the desktop
  // Set by the installed command: the folder of the shipped pictures. The game then plays in the
  // player's own folder, and a fatal report stays on the screen until a key whatever the
  // terminal.
  std::string installed_pictures;
};

// What the player changed while playing, for the settings file; unset: as it started.
struct SdlRunChanges {
  bool window_opened = false;  // nothing else is set unless the game got as far as its window
  std::optional<bool> fullscreen;
  std::optional<int> window_w, window_h;
  std::optional<int> volume;
};
