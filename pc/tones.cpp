// The speaker's tone queue and the game's three sound operations over it.
#include "pc/tones.h"

#include <algorithm>
#include <cmath>

#include "pc/clock.h"
#include "pc/fatal.h"
#include "pc/host_attachment.h"
#include "pc/input_asked.h"
#include "pc/keyboard_queue.h"

namespace {

constexpr double kMaxTicks = 65535.0;
constexpr int kSilentDivisor = 18;  // far above hearing: a rest of the tone's length

void PollUntilTimerStopped() {
  while (Tones().TimerRunning()) CurrentHost().Poll();
}

}  // namespace

void TonePlayer::Reset() {
  head_ = 0;
  waiting_ = 0;
  running_ = false;
  speaker_on_ = false;
  divisor_ = 0;
  ticks_left_ = 0;
  commands_.clear();
}

void TonePlayer::Enqueue(Tone tone) {
  if (waiting_ == kCapacity) return;
  commands_.push_back({Command::Kind::kEnqueue, tone});
  queue_[(head_ + waiting_) % kCapacity] = tone;
  ++waiting_;
  if (!running_) {
    running_ = true;
    speaker_on_ = true;
  }
}

void TonePlayer::Silence() {
  commands_.push_back({Command::Kind::kSilence, {}});
  head_ = 0;
  waiting_ = 0;
  running_ = false;
  speaker_on_ = false;
  ticks_left_ = 0;
}

TonePlayer::TickResult TonePlayer::Tick() {
  TickResult result;
  if (!running_) return result;
  if (ticks_left_ > 0 && --ticks_left_ > 0) {
    if (waiting_ <= 1 && ticks_left_ <= 1) ++room_ticks_;
    return result;
  }
  if (waiting_ > 0) {
    const Tone next = queue_[head_];
    head_ = (head_ + 1) % kCapacity;
    --waiting_;
    divisor_ = next.divisor;
    ticks_left_ = next.length;
    speaker_on_ = true;
    result.started = next;
    if (waiting_ <= 1 && ticks_left_ <= 1) ++room_ticks_;
    return result;
  }
  speaker_on_ = false;
  running_ = false;
  result.stopped = true;
  ++room_ticks_;
  return result;
}

bool TonePlayer::TimerRunning() const {
  return running_;
}

bool TonePlayer::SpeakerOn() const {
  return speaker_on_;
}

uint16_t TonePlayer::Divisor() const {
  return divisor_;
}

int TonePlayer::Waiting() const {
  return waiting_;
}

int TonePlayer::TicksLeft() const {
  return ticks_left_;
}

uint32_t TonePlayer::RoomMark() const {
  return room_ticks_;
}

bool TonePlayer::HasRoom(uint32_t mark) const {
  return (waiting_ <= 1 && ticks_left_ <= 1) || room_ticks_ != mark;
}

std::vector<TonePlayer::Command> TonePlayer::TakeCommands() {
  std::vector<Command> taken;
  taken.swap(commands_);
  return taken;
}

TonePlayer& Tones() {
  static TonePlayer player;
  return player;
}

void PlayTone(int16_t frequency, float duration) {
  // Written so that a NaN duration fails too.
  if (!(duration >= 0.0f) || std::nearbyint(static_cast<double>(duration)) > kMaxTicks ||
      frequency < 0 || (frequency >= 1 && frequency <= 36)) {
    FatalError(kIllegalFunctionCall);
  }
  if (duration == 0.0f) {
    Tones().Silence();
    return;
  }
  // nearbyint rounds ties to even in the default rounding mode.
  const double n = std::fmin(std::nearbyint(static_cast<double>(duration) * 22.0), kMaxTicks);
  if (n == 0.0) return;
  // At most one tone waiting and the sounding one about to end.
  const uint32_t mark = Tones().RoomMark();
  while (!Tones().HasRoom(mark)) CurrentHost().Poll();
  const int ticks = static_cast<int>(n);
  const int divisor = frequency == 0 ? kSilentDivisor : static_cast<int>(kPitClockHz / frequency);
  const int length = std::min(ticks + ticks / 2, static_cast<int>(kMaxTicks));
  Tones().Enqueue({static_cast<uint16_t>(divisor), static_cast<uint16_t>(length)});
}

void SleepSeconds(int32_t n) {
  // 18.2 steps a second: 18 n + n / 5 rounded; n / 5 never ends in one half.
  const bool limited = n >= 1 && n <= 131071;
  const int64_t limit = limited ? 18 * int64_t{n} + n / 5 + (n % 5 >= 3 ? 1 : 0) : 0;
  const uint32_t downs = Keyboard().KeyDownCount();
  NoteInputAsked(InputAsked::kKeyDown);
  const int64_t start = ClockTicksNow();
  for (;;) {
    const int64_t now = ClockTicksNow();
    // The key that ends the pause stays in the buffer for the next read.
    if (Keyboard().KeyDownCount() != downs) return;
    if (limited && now >= start + limit) return;
  }
}

void RingBell() {
  PollUntilTimerStopped();
  Tones().Enqueue({kBellDivisor, kBellTicks});
  PollUntilTimerStopped();
}
