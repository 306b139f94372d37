// The emulated mouse driver (interrupt 33h): functions 3, 4 and 5. Hosts feed it the pointer and
// the buttons at the game's polls, on the game's thread, so every call of the game sees one
// consistent state without a lock.
#pragma once

#include <cstdint>

// Loads ax..dx into the driver's registers, runs the function in ax, stores the registers back.
void MouseCall(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx);

class MouseDriver {
 public:
  void Reset();
  // Largest position in driver units for the current mode: 639 x 199 in 320x200, 639 x 349 in
  // 640x350 and text mode.
  int MaxX() const { return kMaxX; }
  int MaxY() const { return max_y_; }
  // The adapter changed mode: the driver takes the new mode's range, and the pointer stays in it.
  void ModeChanged(bool mode_320x200);

  // The pointer moved; clamped to the driver's range.
  void MoveTo(int x, int y);
  // Button 0 left, 1 right. A press counts when the button goes down.
  void Button(int button, bool down);

  // Function 3: position and button mask.
  void Status(int16_t* mask, int16_t* x, int16_t* y) const;
  // Function 5: presses since the last query of this button and where the last one was; resets
  // the count.
  void PressInfo(int button, int16_t* mask, int16_t* count, int16_t* x, int16_t* y);
  // Function 4: set position (the host is asked to move its pointer too).
  void SetPosition(int x, int y);

 private:
  static constexpr int kMaxX = 639;
  static constexpr int kMaxYTall = 349;
  int max_y_ = kMaxYTall;
  int x_ = 0, y_ = 0;
  int mask_ = 0;
  int presses_[2] = {};
  int press_x_[2] = {}, press_y_[2] = {};
};

MouseDriver& Mouse();
