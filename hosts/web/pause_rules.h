// Who paused the page's game, and what resumes it, as on the desktop: the player's pause (the
// Pause key, the pause button) toggles, and resumes a pause either way; the tab hidden or the
// window losing the focus pause, and showing the tab or the focus coming back resume only a
// pause they caused. Pure bookkeeping; the page's pause acts on its answers.
#pragma once

class PauseRules {
 public:
  bool Paused() const { return by_player_ || by_page_; }
  bool ByPlayer() const { return by_player_; }

  // Each returns whether the game is paused after it.
  bool PlayerToggle();
  bool TabHidden(bool hidden);
  bool FocusLost(bool lost);

 private:
  bool by_player_ = false, by_page_ = false;
  bool hidden_ = false, blurred_ = false;
};
