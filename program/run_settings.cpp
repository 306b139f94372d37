#include "program/run_settings.h"

#include <algorithm>

void ApplySettings(const Settings& settings, CommandLine* line) {
  SdlRunOptions& options = line->options;
  if (!line->given.fullscreen) options.fullscreen = settings.fullscreen;
  if (!line->given.sound) options.sound = settings.sound;
  if (!line->given.volume) options.volume = settings.volume;
  options.pause_on_focus_loss = settings.pause_on_focus_loss;
  options.smooth = settings.smooth;
  options.window_w = settings.window_w;
  options.window_h = settings.window_h;
}

Settings SettingsAfterRun(const Settings& read, const SdlRunChanges& changes) {
  Settings kept = read;
  if (changes.fullscreen) kept.fullscreen = *changes.fullscreen;
  if (changes.window_w && changes.window_h) {
    kept.window_w = std::clamp(*changes.window_w, kSmallestWindow, kLargestWindow);
    kept.window_h = std::clamp(*changes.window_h, kSmallestWindow, kLargestWindow);
  }
  if (changes.volume) kept.volume = *changes.volume;
  return kept;
}
