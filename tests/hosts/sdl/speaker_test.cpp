// The speaker through SDL: the game's tones queued with PlayTone, handed to the audio callback at
// the game's polls, rendered into SDL's disk driver and read back from its file; and the silent
// timer that stands in when there is no sound device.
#include "hosts/sdl/speaker.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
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

  TempDir scratch_;
  std::filesystem::path dir_ = scratch_.Path();
  WallClockHost host_;
};

std::vector<float> ReadFloats(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

// True once the audio callback sleeps in silence, false when it has not within the limit.
bool WaitForSpeakerToSleep(Clock::duration limit) {
  const Clock::time_point end = Clock::now() + limit;
  while (!SpeakerAsleep()) {
    if (Clock::now() > end) return false;
    CurrentHost().Poll();
  }
  return true;
}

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

  std::vector<float> samples = ReadFloats(file);
  samples.erase(samples.begin(), samples.begin() + asleep_at / sizeof(float));
  ExpectShotSequence(samples);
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

}  // namespace
