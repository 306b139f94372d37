#include "hosts/web/pause_rules.h"

bool PauseRules::PlayerToggle() {
  by_player_ = !Paused();
  by_page_ = false;
  return Paused();
}

bool PauseRules::TabHidden(bool hidden) {
  hidden_ = hidden;
  // A tab shown again has the focus back with it, whether or not the window says so.
  if (!hidden) blurred_ = false;
  if (hidden) by_page_ = true;
  if (!hidden_ && !blurred_) by_page_ = false;
  return Paused();
}

bool PauseRules::FocusLost(bool lost) {
  blurred_ = lost;
  if (lost) by_page_ = true;
  if (!hidden_ && !blurred_) by_page_ = false;
  return Paused();
}
