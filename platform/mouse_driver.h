// The emulated mouse driver (interrupt 33h): functions 3, 4 and 5. Hosts feed it the pointer and
// the buttons from their input thread; every call of the game sees one consistent snapshot.
#pragma once

#include <cstdint>
#include <mutex>

// Loads ax..dx into the driver's registers, runs the function in ax, stores the registers back.
void MouseCall(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx);

class MouseDriver {
 public:
  void Reset();
  // Largest position in driver units for the current mode: 639 x 199 in 320x200, 639 x 349 in
  // 640x350.
  int MaxX() const;
  int MaxY() const;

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
  mutable std::mutex mutex_;
  int x_ = 0, y_ = 0;
  int mask_ = 0;
  int presses_[2] = {};
  int press_x_[2] = {}, press_y_[2] = {};
};

MouseDriver& Mouse();
