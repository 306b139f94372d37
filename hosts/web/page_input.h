// The page's input as the game's host takes it: the mouse, the keys and touches of the document,
// kept with the canvas's place at the moment they happened, until the host's next poll takes
// them. The handlers wake a sleeping poll; a press or key also lets the browser start the sound,
// which it allows only after the player has done something.
#pragma once

#include <functional>
#include <string_view>

#include "hosts/shared/stroke_queue.h"
#include "hosts/web/page_pause.h"
#include "pc/input_asked.h"
#include "pc/keyboard_queue.h"

class PageInput {
 public:
  // Starts listening to the document. The page lives as long as the program.
  void Listen();
  StrokeQueue& Queue() { return queue_; }
  // Drops everything waiting (a replay plays the recording, not the page's input).
  void Discard() { queue_.Clear(); }

  // Called at every press of a key, a button or the screen: the browser lets sound start then.
  std::function<void()> on_player_acted;
  // The page's pause, which the Pause key toggles; while paused nothing goes to the game but the
  // release of a button held before.
  PagePause* pause = nullptr;
  bool Paused() const { return pause != nullptr && pause->Paused(); }

  // At a poll: tells the page what the PC was last asked for when that changed, for the keys and
  // the text field it offers where keystrokes are read.
  void ShowAsked(InputAsked asked);
  InputAsked Asked() const { return asked_; }
  // The page's text field and on-screen keys: typed text (UTF-8) as code page 437 keystrokes,
  // and one key, each a key going down and its keystroke, as a keyboard types them.
  void TypeText(std::string_view utf8);
  void PressKey(Keystroke key);

  // Called by the handlers.
  void AddAt(const HostEvent& event, double client_x, double client_y);
  void Add(const HostEvent& event);
  // A gamepad's button: the game's side makes of it what the program is waiting for.
  void AddPad(PadButton button, bool down);
  void ButtonAt(int button, bool down, double client_x, double client_y);
  void PlayerActed();
  void ReleaseHeldButtons();

 private:
  StrokeQueue queue_;
  bool held_[2] = {false, false};
  InputAsked asked_ = InputAsked::kNothing;
  bool asked_shown_ = false;
};
