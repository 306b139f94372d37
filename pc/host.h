// The seam between the emulated PC and the machine it runs on. The emulated PC calls a host for
// the time of day and once on every busy-wait poll; hosts feed input into the emulated keyboard
// and mouse driver, drive the tone player and show the screen. Nothing here knows of the game.
#pragma once

#include <cstdint>

class Host {
 public:
  virtual ~Host() = default;

  // Local time of day in nanoseconds since the local midnight that began the day the program
  // started. It keeps counting past midnight (the clock wraps it), so it never goes backwards.
  virtual int64_t LocalNanos() = 0;

  // Called on every poll of every busy wait (clock reads, key polls, tone waits), on the game's
  // thread, at points where no drawing is half done. A host may deliver input, publish a frame
  // or pause briefly here. It may throw ProgramEnd when the player closes the program.
  virtual void Poll() = 0;

  // The game placed the mouse pointer (mouse-driver units of the current mode).
  virtual void WarpPointer(int x, int y) = 0;

  // True when standard input and output are a terminal: only then does a fatal error wait for a
  // key before the program ends.
  virtual bool Interactive() = 0;
};
