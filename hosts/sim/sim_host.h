// A host for tests: a virtual clock that moves only by a fixed step on every poll (or when the
// test advances it), scripted mouse, buttons and keys at given virtual times, and a record of
// the tones played. Whole games run on it deterministically and fast.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "hosts/replay/recording.h"
#include "pc/host.h"
#include "pc/host_event.h"
#include "pc/pit_timer.h"

class SimHost : public Host {
 public:
  static constexpr int64_t kNanosPerSecond = ::kNanosPerSecond;
  static constexpr int64_t Seconds(double s) { return static_cast<int64_t>(s * kNanosPerSecond); }

  // start: local time of day at power-on (default noon); step: virtual time per poll.
  explicit SimHost(int64_t start = 12 * 3600 * kNanosPerSecond, int64_t step = 100'000);

  int64_t LocalNanos() override { return now_; }
  // Moves time on by one step, runs the script actions that fall due and drives the tone timer.
  // Input reaches the PC as host events, applied and recorded as the real host does it.
  void Poll() override;
  void WarpPointer(int x, int y) override { warps.emplace_back(x, y); }
  bool Interactive() override { return interactive; }

  // Virtual time since power-on.
  int64_t Elapsed() const { return now_ - start_; }
  // Moves time on (running due actions and tone ticks) without a poll of the game.
  void Advance(int64_t nanos);

  // Script, at virtual times since power-on; actions run on the first poll at or after them, in
  // the order given for equal times.
  void At(int64_t t, std::function<void()> action);
  void MouseMoveAt(int64_t t, int x, int y);
  // Moves to (x, y), presses the left button and releases it one step later.
  void ClickAt(int64_t t, int x, int y);
  // A key going down that types a keystroke (character, or 0 and a scan code).
  void KeyAt(int64_t t, uint8_t character, uint8_t scan = 0);
  // One key per byte of text, a clock tick apart, from t on.
  void TypeAt(int64_t t, std::string_view text);
  // A key going down that types nothing (shift, control, alt alone).
  void KeyDownAt(int64_t t);
  // Ends the program from the host's side, as closing the window does (ProgramEnd{kExitNormal, 0}).
  void CloseAt(int64_t t);
  // Any host event, at its time.
  void EventAt(int64_t t, const HostEvent& event);

  // Writes every poll from now on to the recording (nullptr stops it).
  void RecordTo(RecordingWriter* writer) { recorder_ = writer; }

  // Every tone the speaker sounded, with the ToneTimer tick (counted from power-on) it began on.
  struct PlayedTone {
    int64_t tick;
    uint16_t divisor;
    uint16_t length;
    int64_t poll = 0;  // the poll (counted in `polls`) at which it began
  };
  const std::vector<PlayedTone>& TonesPlayed() const { return tones_; }

  // Writes the current screen as a PNG, for people to look at. Returns "" or an error.
  static std::string WriteScreenPng(const std::string& path);

  bool interactive = false;
  std::vector<std::pair<int, int>> warps;
  int64_t polls = 0;

 private:
  // Runs the due script actions; the due events replace what *events held.
  void RunDue(std::vector<HostEvent>* events);
  int64_t DriveToneTimer();

  int64_t start_;
  int64_t step_;
  int64_t now_;
  int64_t tone_ticks_done_ = 0;     // index of the next ToneTimer tick
  int64_t next_tone_tick_due_ = 0;  // when it falls due, in nanos since power-on
  std::multimap<int64_t, std::variant<HostEvent, std::function<void()>>> script_;
  RecordingWriter* recorder_ = nullptr;
  std::vector<PlayedTone> tones_;
};
