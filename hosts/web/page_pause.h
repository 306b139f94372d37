// The page's pause, as the desktop's: the Pause key and the page's pause button pause and resume;
// the tab hidden or the window losing the focus pause, and showing the tab or the focus coming
// back resume a pause they caused, never one the player asked for. While paused the host sits
// out its polls (its clock and tone timer stand still) and the picture is dimmed under PAUSED.
#pragma once

#include "hosts/web/pause_rules.h"

class PagePause {
 public:
  // Starts listening to the tab's visibility and the window's focus.
  void Listen();
  bool Paused() const { return rules_.Paused(); }

  // The Pause key or the button: paused either way, they resume.
  void PlayerToggle();
  // The tab hidden (or shown again), the window's focus lost (or back).
  void TabHidden(bool hidden);
  void FocusLost(bool lost);
  // Draws the overlay again for the canvas's place now (the page was resized).
  void Redraw() const;
  // The program ended: nothing pauses any more, and nothing lies over its last screen.
  void End();

 private:
  // After the rules took an event: the page is told and the host woken when the pause changed.
  void Changed(bool was);

  PauseRules rules_;
  bool ended_ = false;
};
