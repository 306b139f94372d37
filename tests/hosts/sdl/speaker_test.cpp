// The speaker through SDL: the game's tones queued with PlayTone, handed to the audio callback at
// the game's polls, rendered into SDL's disk driver and read back from its file; and the silent
// timer that stands in when there is no sound device.
#include "hosts/sdl/speaker.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "pc/host.h"
#include "pc/host_attachment.h"
#include "pc/power_on.h"
#include "pc/tones.h"
#include "tests/support/shot_sequence_check.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tone_analysis.h"
#include "tests/support/tone_sequence.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Real time, no input: the game's tone waits poll it while the speaker plays, and each poll
// hands the speaker its tones and takes back its ticks, as the real host does.
class WallClockHost : public Host {
 public:
  int64_t LocalNanos() override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start_).count() +
           int64_t{12} * 3600 * 1'000'000'000;
  }
  void Poll() override {
    std::this_thread::sleep_for(100us);
    SyncSpeaker();
  }
  void WarpPointer(int, int) override {}
  bool Interactive() override { return false; }

 private:
  Clock::time_point start_ = Clock::now();
};

// The samples the disk driver wrote from byte `from` of its file on.
std::vector<float> ReadFloats(const std::filesystem::path& path, uintmax_t from = 0) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t skip = std::min<size_t>(from / sizeof(float), bytes.size() / sizeof(float));
  std::vector<float> samples(bytes.size() / sizeof(float) - skip);
  std::memcpy(samples.data(), bytes.data() + skip * sizeof(float), samples.size() * sizeof(float));
  return samples;
}

class SpeakerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(scratch_.Path(), "");
    StartPc(host_);
  }
  void TearDown() override {
    StopSpeaker();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
  }

  static void PlayShotSequence() {
    for (const SequenceTone& t : kShotSequence) PlayTone(t.frequency, t.duration);
  }
  // True once the tone player has stopped, false when it has not within the limit.
  static bool WaitForPlayerToStop(Clock::duration limit) {
    const Clock::time_point end = Clock::now() + limit;
    while (Tones().TimerRunning()) {
      if (Clock::now() > end) return false;
      CurrentHost().Poll();
    }
    return true;
  }
  // True once the audio callback sleeps in silence, false when it has not within the limit.
  static bool WaitForSpeakerToSleep(Clock::duration limit) {
    const Clock::time_point end = Clock::now() + limit;
    while (!SpeakerAsleep()) {
      if (Clock::now() > end) return false;
      CurrentHost().Poll();
    }
    return true;
  }
  // True once the file has stopped growing: two readings two callback blocks apart agree (the
  // callback under way when the feeding stopped has finished its block); false when it still
  // grows at the limit.
  static bool WaitForFileToSettle(const std::filesystem::path& file, Clock::duration limit) {
    const Clock::duration block =
        std::chrono::microseconds(int64_t{CurrentSpeakerInfo().block_samples} * 1'000'000 /
                                  std::max(CurrentSpeakerInfo().sample_rate, 1));
    const Clock::time_point end = Clock::now() + limit;
    for (uintmax_t size = std::filesystem::file_size(file);;) {
      std::this_thread::sleep_for(2 * block);
      const uintmax_t now = std::filesystem::file_size(file);
      if (now == size) return true;
      if (Clock::now() > end) return false;
      size = now;
    }
  }

  // The samples the disk driver got from the shot sequence at this volume, from where the
  // callback had gone to sleep before it.
  static std::vector<float> ShotSequenceAt(const std::filesystem::path& file, int volume) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    EXPECT_TRUE(StartSpeaker(true, volume)) << CurrentSpeakerInfo().detail;
    EXPECT_TRUE(WaitForSpeakerToSleep(10s));
    const uintmax_t asleep_at = std::filesystem::file_size(file);
    PlayShotSequence();
    EXPECT_TRUE(WaitForPlayerToStop(20s)) << "the tone player never stopped";
    EXPECT_TRUE(WaitForSpeakerToSleep(20s));
    StopSpeaker();
    return ReadFloats(file, asleep_at);
  }

  TempDir scratch_;
  std::filesystem::path dir_ = scratch_.Path();
  WallClockHost host_;
};

// The device is fed only while there is something to hear: before the first tone and after the
// last the callback goes to sleep, and a tone wakes it with nothing lost.
TEST_F(SpeakerTest, DiskDriverRecordsTheShotSequenceAndSleepsInSilence) {
  const std::filesystem::path file = dir_ / "speaker.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  ASSERT_TRUE(StartSpeaker()) << CurrentSpeakerInfo().detail;
  const SpeakerInfo info = CurrentSpeakerInfo();
  EXPECT_EQ(info.driver, "disk");
  EXPECT_EQ(info.sample_rate, 48000);
  EXPECT_LE(info.block_samples, 256);

  ASSERT_TRUE(WaitForSpeakerToSleep(10s));
  const uintmax_t asleep_at = std::filesystem::file_size(file);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(std::filesystem::file_size(file), asleep_at) << "fed while asleep";

  PlayShotSequence();
  ASSERT_TRUE(WaitForPlayerToStop(20s));
  ASSERT_TRUE(WaitForSpeakerToSleep(20s));
  StopSpeaker();

  ExpectShotSequence(ReadFloats(file, asleep_at));
}

// No device to play on: the same player runs, silent, on the same timing.
class SilentSpeakerTest : public SpeakerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SilentSpeakerTest, SilentTimerPlaysTheSequenceInItsTime) {
  setenv("SDL_AUDIODRIVER", GetParam(), 1);
  const Clock::time_point start = Clock::now();
  EXPECT_FALSE(StartSpeaker());
  EXPECT_FALSE(CurrentSpeakerInfo().sound);
  EXPECT_NE(CurrentSpeakerInfo().detail, "");

  PlayShotSequence();
  ASSERT_TRUE(WaitForPlayerToStop(10s));
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // 181 ticks of 1.716 ms: 0.311 s. Generous above, for a busy machine.
  EXPECT_GE(seconds, 181 / kToneTimerHz);
  EXPECT_LT(seconds, 3.0);
}

INSTANTIATE_TEST_SUITE_P(NoDevice, SilentSpeakerTest, ::testing::Values("dummy", "no_such_driver"));

// Sound turned off: a driver that would play is there, but audio is never touched.
TEST_F(SpeakerTest, WithoutTheDeviceNoAudioIsOpenedAndTheTimingStays) {
  const std::string file = (dir_ / "never.raw").string();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  const Clock::time_point start = Clock::now();
  EXPECT_FALSE(StartSpeaker(/*open_device=*/false));
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_EQ(CurrentSpeakerInfo().driver, "");
  EXPECT_FALSE(CurrentSpeakerInfo().device_expected);

  PlayShotSequence();
  ASSERT_TRUE(WaitForPlayerToStop(10s));
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_GE(seconds, 181 / kToneTimerHz);
  EXPECT_LT(seconds, 3.0);
  StopSpeaker();
  EXPECT_FALSE(std::filesystem::exists(file));
}

// The square root of the signal's energy: silence before or after adds nothing to it.
double Level(const std::vector<float>& samples) {
  double sum = 0;
  for (const float v : samples) sum += double{v} * v;
  return std::sqrt(sum);
}

// The volume is a gain on the same sound: the tones, their lengths and their order stay, the
// level scales with it.
TEST_F(SpeakerTest, TheDiskDriversSamplesScaleWithTheVolume) {
  const std::vector<float> full = ShotSequenceAt(dir_ / "full.raw", 100);
  const std::vector<float> half = ShotSequenceAt(dir_ / "half.raw", 50);
  const std::vector<float> tenth = ShotSequenceAt(dir_ / "tenth.raw", 10);
  const MeasuredSound loud = ExpectShotSequence(full);
  constexpr double kAmplitude = SquareWaveRenderer::kAmplitude;
  for (const auto& [samples, gain] : {std::pair{&half, 0.5}, std::pair{&tenth, 0.1}}) {
    SCOPED_TRACE(gain);
    const MeasuredSound m =
        MeasureSound(*samples, kAmplitude * gain, SquareWaveRenderer::kSampleRate);
    ASSERT_EQ(m.error, "");
    ASSERT_EQ(m.tones.size(), loud.tones.size());
    for (size_t i = 0; i < m.tones.size(); ++i) {
      EXPECT_NEAR(m.tones[i].frequency, loud.tones[i].frequency, loud.tones[i].frequency * 1e-3);
      EXPECT_NEAR(m.tones[i].end - m.tones[i].start, loud.tones[i].end - loud.tones[i].start, 1.0);
    }
    EXPECT_NEAR(m.peak / loud.peak, gain, gain * 0.02);
    EXPECT_NEAR(Level(*samples) / Level(full), gain, gain * 0.01);
  }
}

// Volume 0 is no sound device at all, as sound off: the silent timer plays the tones in their
// time. Raised while nothing plays, a device opens and sounds; lowered to 0 again, it closes, and
// the tones keep their time throughout.
TEST_F(SpeakerTest, VolumeZeroOpensNoDeviceAndTheTonesKeepTheirTime) {
  const std::filesystem::path file = dir_ / "later.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  Clock::time_point start = Clock::now();
  EXPECT_FALSE(StartSpeaker(true, 0));
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  PlayShotSequence();
  MatchSpeakerToVolume();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "a device opened at volume 0";
  ASSERT_TRUE(WaitForPlayerToStop(10s));
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_GE(seconds, 181 / kToneTimerHz);
  EXPECT_LT(seconds, 3.0);
  EXPECT_FALSE(std::filesystem::exists(file));

  // While a tone plays the device waits; once the timer stands still it opens.
  SetSpeakerVolume(60);
  PlayTone(500, 2);
  MatchSpeakerToVolume();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "opened while a tone played";
  ASSERT_TRUE(WaitForPlayerToStop(10s));
  MatchSpeakerToVolume();
  EXPECT_TRUE(CurrentSpeakerInfo().sound) << CurrentSpeakerInfo().detail;
  ASSERT_TRUE(WaitForSpeakerToSleep(10s));
  const uintmax_t asleep_at = std::filesystem::file_size(file);
  PlayShotSequence();
  ASSERT_TRUE(WaitForPlayerToStop(20s));
  ASSERT_TRUE(WaitForSpeakerToSleep(20s));
  const std::vector<float> samples = ReadFloats(file, asleep_at);
  const MeasuredSound m =
      MeasureSound(samples, SquareWaveRenderer::kAmplitude * 0.6, SquareWaveRenderer::kSampleRate);
  EXPECT_EQ(m.error, "");
  EXPECT_EQ(m.tones.size(), std::size(kShotSequence));

  SetSpeakerVolume(0);
  MatchSpeakerToVolume();
  EXPECT_FALSE(CurrentSpeakerInfo().sound);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  start = Clock::now();
  PlayShotSequence();
  ASSERT_TRUE(WaitForPlayerToStop(10s));
  seconds = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_GE(seconds, 181 / kToneTimerHz);
  EXPECT_LT(seconds, 3.0);
}

// Paused in the middle of the sequence, the device is fed nothing and the tone timer stands
// still; resumed, the sequence sounds on from where it stopped, with no gap in what was played.
TEST_F(SpeakerTest, APauseStopsTheToneTimerAndTheSoundGoesOnWhereItStopped) {
  const std::filesystem::path file = dir_ / "paused.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  ASSERT_TRUE(StartSpeaker());
  ASSERT_TRUE(WaitForSpeakerToSleep(10s));
  const uintmax_t asleep_at = std::filesystem::file_size(file);
  PlayShotSequence();
  // Into the first tone, then paused.
  const Clock::time_point until = Clock::now() + 60ms;
  while (Clock::now() < until) CurrentHost().Poll();
  ASSERT_TRUE(Tones().TimerRunning());
  PauseSpeaker(true);
  TakeSpeakerTicks();  // what was played up to the pause
  ASSERT_TRUE(WaitForFileToSettle(file, 10s)) << "the device was still fed after the pause";
  const uintmax_t paused_at = std::filesystem::file_size(file);
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(std::filesystem::file_size(file), paused_at) << "the device was fed while paused";
  EXPECT_EQ(TakeSpeakerTicks(), 0) << "the tone timer ticked while paused";
  PauseSpeaker(false);
  ASSERT_TRUE(WaitForPlayerToStop(20s));
  ASSERT_TRUE(WaitForSpeakerToSleep(20s));
  StopSpeaker();
  ExpectShotSequence(ReadFloats(file, asleep_at));
}

// Without a device the timer is the steady clock, with the pause taken out of it.
TEST_F(SpeakerTest, APauseStopsTheSilentTimerToo) {
  EXPECT_FALSE(StartSpeaker(false));
  PlayTone(500, 2);  // 66 ticks, 0.113 s
  SyncSpeaker();
  PauseSpeaker(true);
  std::this_thread::sleep_for(300ms);
  PauseSpeaker(false);
  EXPECT_LT(TakeSpeakerTicks(), 20) << "the pause was counted as ticks";
}

}  // namespace
