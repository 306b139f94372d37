// The page's input as the game's host takes it: the mouse, the keys and touches of the document,
// kept with the canvas's place at the moment they happened, until the host's next poll takes
// them. The handlers wake a sleeping poll; a press or key also lets the browser start the sound,
// which it allows only after the player has done something.
#pragma once

#include <functional>

#include "hosts/shared/stroke_queue.h"

class PageInput {
 public:
  // Starts listening to the document. The page lives as long as the program.
  void Listen();
  StrokeQueue& Queue() { return queue_; }
  // Drops everything waiting (a replay plays the recording, not the page's input).
  void Discard() { queue_.Clear(); }

  // Called at every press of a key, a button or the screen: the browser lets sound start then.
  std::function<void()> on_player_acted;

  // Called by the handlers.
  void AddAt(const HostEvent& event, double client_x, double client_y);
  void Add(const HostEvent& event);
  void ButtonAt(int button, bool down, double client_x, double client_y);
  void PlayerActed();
  void ReleaseHeldButtons();

 private:
  StrokeQueue queue_;
  bool held_[2] = {false, false};
};
