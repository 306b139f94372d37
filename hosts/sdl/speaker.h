// The PC speaker on this machine. The tone timer runs where the PC's timer interrupt ran: in the
// audio callback, ticking on the sample clock, with a tone player of its own that plays what the
// game queued. Without a sound device the timer is the steady clock, silent, with the same
// timing. Either way the game's tone player moves only at the game's polls (SyncSpeaker).
#pragma once

#include <cstdint>
#include <string>

// Initialises SDL's audio, opens the default device at 48 kHz and starts the tone timer.
// Returns true when a device plays the sound, false when the timer runs silent (no device,
// SDL_AUDIODRIVER=dummy, or open_device false or volume 0, when audio is not touched at all).
// Calling it again while started changes nothing.
bool StartSpeaker(bool open_device = true, int volume = 100);

// Stops the tone timer and closes the device.
void StopSpeaker();

// Any thread: the volume in percent, a gain on the sound from the next block on.
void SetSpeakerVolume(int percent);
// Game thread, at a poll: with sound on, opens the device once the volume has left 0 and closes
// it once the volume is 0, each only while the tone timer stands still, so that the tones keep
// their timing either way. A device that failed to open is not tried again.
void MatchSpeakerToVolume();
// Game thread: while paused the tone timer stands still and the speaker is silent; resumed, the
// sounding tone goes on where it stopped.
void PauseSpeaker(bool paused);

// Game thread, at a poll: hands the tones the game queued since the last call to the sound, and
// runs the game's tone player on by the ticks the timer counted since then. Returns the ticks
// that ran (see RunToneTicks).
int64_t SyncSpeaker();
// The two halves of SyncSpeaker, for a host whose ticks come from elsewhere (a replay).
void SendToneCommands();
int64_t TakeSpeakerTicks();
// Whether the audio callback sleeps, silent with nothing to play, until the next tone.
bool SpeakerAsleep();
// Game thread: about how long until TakeSpeakerTicks can count another tick, for a poll that
// sleeps while the tone timer runs.
int64_t NanosToNextSpeakerTick();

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
