// The PC speaker on this machine. The tone player runs where the PC's timer interrupt ran: in
// the audio callback, ticking on the sample clock. Without a sound device it runs on a timer
// thread instead, silent, with the same timing.
#pragma once

#include <cstdint>
#include <string>

// Initialises SDL's audio, opens the default device at 48 kHz and starts driving Tones().
// Returns true when a device plays the sound, false when the player runs silent on a thread
// (no device, SDL_AUDIODRIVER=dummy, or open_device false, when audio is not touched at all).
// Calling it again while started changes nothing.
bool StartSpeaker(bool open_device = true);

// Stops driving the tone player and closes the device.
void StopSpeaker();

struct SpeakerInfo {
  bool sound = false;  // a device plays the sound
  std::string driver;  // SDL's audio driver, empty when none
  int sample_rate = 0;
  int block_samples = 0;  // of each audio callback
  std::string detail;     // why there is no sound, when there is none
  // No sound, though this machine has a sound card or server and no driver was named.
  bool device_expected = false;
};
SpeakerInfo CurrentSpeakerInfo();

// For measuring latency: after arming, the callback notes when it renders the first sample that
// is not silent (steady_clock nanoseconds, the sample's place in the block included).
void ArmSoundOnsetProbe();
// 0 until the armed probe has seen sound.
int64_t SoundOnsetNanos();
