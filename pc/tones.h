// The PC speaker: a queue of square-wave tones played on a 1193180/2048 Hz timer, the timed
// pause that a key cuts short, and the bell.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pc/pit_timer.h"

// The game's side.
void PlayTone(int16_t frequency, float duration);
void SleepSeconds(int32_t n);
void RingBell();

// The tone player's state as the game sees it. It lives on the game's thread: the host ticks it at
// the game's polls, as many ticks as its ToneTimer has counted since the last poll, so the game
// sees it change only there. A host that makes sound keeps a copy of its own (fed by
// TakeCommands) ticking in time with the sound.
class TonePlayer {
 public:
  struct Tone {
    uint16_t divisor;
    uint16_t length;  // ToneTimer ticks
  };
  // What one tick did, for hosts that render or record the sound.
  struct TickResult {
    std::optional<Tone> started;  // a tone began sounding on this tick
    bool stopped = false;         // the speaker went silent and the timer stopped
  };

  // What the game asked of the speaker, in order, for a host's own copy of the player.
  struct Command {
    enum class Kind : uint8_t { kEnqueue, kSilence } kind;
    Tone tone;  // for kEnqueue
  };

  void Reset();

  // Appends a tone; starts the timer and the speaker when they are off.
  void Enqueue(Tone tone);
  // Silences the speaker at once, empties the queue and stops the timer.
  void Silence();
  // One ToneTimer tick; does nothing while the timer is stopped.
  TickResult Tick();

  bool TimerRunning() const;
  bool SpeakerOn() const;
  uint16_t Divisor() const;  // of the tone sounding now
  int Waiting() const;       // records waiting to start
  int TicksLeft() const;     // of the tone sounding now

  // Room for one more tone: at most one waiting and the sounding one about to end. The state
  // lasts a single tick, so it also counts as room when it held on any tick since the mark was
  // taken: a poll that slept through that tick must not wait for the next tone to end.
  uint32_t RoomMark() const;
  bool HasRoom(uint32_t mark) const;

  // The commands since the last call, oldest first; a host without sound may ignore them.
  std::vector<Command> TakeCommands();

 private:
  static constexpr int kCapacity = 32;
  Tone queue_[kCapacity] = {};
  int head_ = 0;
  int waiting_ = 0;
  bool running_ = false;
  bool speaker_on_ = false;
  uint16_t divisor_ = 0;
  int ticks_left_ = 0;
  uint32_t room_ticks_ = 0;  // ticks that ended with room for one more tone
  std::vector<Command> commands_;
};

TonePlayer& Tones();

// Length of the bell on the tone path, and its divisor (about 850 Hz for a quarter second).
constexpr uint16_t kBellDivisor = 1404;
constexpr uint16_t kBellTicks = 146;
