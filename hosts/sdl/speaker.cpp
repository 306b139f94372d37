#include "hosts/sdl/speaker.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

#include "hosts/shared/square_wave.h"
#include "hosts/shared/tone_ticker.h"
#include "pc/host_event.h"
#include "pc/pit_timer.h"
#include "pc/tones.h"

namespace {

// 2.7 ms at 48 kHz: with the wait for the next tick and a block or two queued in the device,
// sound still follows PlayTone within 10 ms.
constexpr int kBlockSamples = 128;

using SteadyClock = std::chrono::steady_clock;

int64_t SteadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch())
      .count();
}

// The hand-over between the game's thread and the audio callback, and the only state they share:
// the game's tone commands go one way under `mutex`, the count of ToneTimer ticks the callback
// has played comes back in `ticks_played`. The callback keeps a tone player of its own, fed by
// the commands, so the sound follows the sample clock while the game's player follows the
// ticks counted here, taken at the game's polls.
struct HandOver {
  std::mutex mutex;
  std::condition_variable tones_or_closing;   // wakes a callback asleep in silence
  std::vector<TonePlayer::Command> commands;  // not yet taken by the callback
  bool closing = false;                       // the device is closing: the callback must not sleep
  bool asleep = false;                        // the callback sleeps in silence
  bool paused = false;                        // the game is paused: the callback waits, silent
  std::atomic<int64_t> ticks_played{0};
  std::atomic<int64_t> last_callback_nanos{0};  // steady clock, when the count last moved
};

struct Speaker {
  bool started = false;
  bool audio_initialised = false;
  SDL_AudioDeviceID device = 0;
  // The player's choices: sound at all, and how loud; at volume 0 the device is closed.
  bool sound_on = true;
  std::atomic<int> volume{100};
  bool device_failed = false;  // opening it failed once: it is not tried again
  // Audio thread's own, once the device runs.
  SquareWaveRenderer renderer;
  TonePlayer sounding;
  std::optional<ToneTicker> ticker;
  std::vector<TonePlayer::Command> taken;
  int quiet_samples = 0;  // rendered silent, with nothing to play, since the last sound
  HandOver hand_over;
  // Game thread's: ticks already run on the game's player; without a device, when the timer
  // started counting.
  int64_t ticks_run = 0;
  SteadyClock::time_point silent_start;
  std::optional<SteadyClock::time_point> paused_at;  // while paused
  std::atomic<bool> probe_armed{false};
  std::atomic<int64_t> onset_nanos{0};
  SpeakerInfo info;
};

Speaker& TheSpeaker() {
  static Speaker speaker;
  return speaker;
}

// Long silent with nothing to play: the timer's ticks change nothing the game can see, so they
// may stop until the next tone. Paused: the tone timer stops where it is, and sounds on from
// there when the game resumes. The device runs dry meanwhile, as it would if the program were
// slow; the block after the wait is rendered at once. SDL holds the device's lock round the
// callback, so nothing here locks or pauses the device once it runs.
void WaitWhileNothingToDo(Speaker& s, std::unique_lock<std::mutex>& lock) {
  HandOver& h = s.hand_over;
  for (;;) {
    if (h.closing) return;
    if (h.paused) {
      h.tones_or_closing.wait(lock, [&h] { return !h.paused || h.closing; });
    } else if (s.quiet_samples >= kQuietSamplesBeforeSleep && !s.sounding.TimerRunning()) {
      h.asleep = true;
      h.tones_or_closing.wait(lock, [&h] { return !h.commands.empty() || h.closing; });
      h.asleep = false;
      s.quiet_samples = 0;
    } else {
      return;
    }
  }
}

// The volume as a gain on what the renderer made; full volume leaves the samples as they are.
void ApplyVolume(const Speaker& s, float* out, int n) {
  const int volume = s.volume.load(std::memory_order_relaxed);
  if (volume >= 100) return;
  const float gain = static_cast<float>(volume) / 100.0f;
  for (int i = 0; i < n; ++i) out[i] *= gain;
}

void AudioCallback(void* userdata, Uint8* stream, int bytes) {
  Speaker& s = *static_cast<Speaker*>(userdata);
  {
    std::unique_lock lock(s.hand_over.mutex);
    WaitWhileNothingToDo(s, lock);
    s.taken.swap(s.hand_over.commands);
  }
  const int64_t entered = SteadyNanos();
  ApplyToneCommands(s.sounding, s.taken);
  s.taken.clear();
  float* out = reinterpret_cast<float*>(stream);
  const int n = bytes / static_cast<int>(sizeof(float));
  const int64_t ticks_before = s.renderer.Ticks();
  s.renderer.Render(out, n, [&s] { return s.ticker->Tick(); });
  const int64_t ticks = s.renderer.Ticks() - ticks_before;
  ApplyVolume(s, out, n);
  if (s.sounding.TimerRunning() || !SilentBlock(out, n)) {
    s.quiet_samples = 0;
  } else {
    s.quiet_samples = std::min(s.quiet_samples + n, kQuietSamplesBeforeSleep);
  }
  s.hand_over.ticks_played.fetch_add(ticks, std::memory_order_release);
  s.hand_over.last_callback_nanos.store(entered, std::memory_order_release);
  if (s.probe_armed.load(std::memory_order_acquire)) {
    for (int i = 0; i < n; ++i) {
      if (std::fabs(out[i]) > kOnsetThreshold) {
        s.onset_nanos.store(entered + int64_t{i} * 1'000'000'000 / SquareWaveRenderer::kSampleRate);
        s.probe_armed.store(false, std::memory_order_release);
        break;
      }
    }
  }
}

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// alsa-lib reports every failed step of its probing on stderr through its error handler, and SDL
// offers no way to choose another; SDL loads the same shared library, so the handler set here is
// the one it meets. Only the library's own messages are dropped: stderr stays open for ours.
void QuietAlsaDiagnostics() {
  static void* const library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  const auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"));
  if (set != nullptr) set(IgnoreAlsaMessage);
}

// A sound card or a sound server on this machine: only then is a failure to open worth a word.
bool SoundDeviceExpected() {
  namespace fs = std::filesystem;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/dev/snd", error)) {
    if (entry.path().filename().string().starts_with("pcm")) return true;
  }
  const char* server = std::getenv("PULSE_SERVER");
  if (server != nullptr && *server != '\0') return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return false;
  return fs::exists(fs::path(runtime) / "pulse/native", error) ||
         fs::exists(fs::path(runtime) / "pipewire-0", error);
}

bool OpenDevice(Speaker& s) {
  QuietAlsaDiagnostics();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    s.info.detail = SDL_GetError();
    return false;
  }
  s.audio_initialised = true;
  const char* driver = SDL_GetCurrentAudioDriver();
  s.info.driver = driver ? driver : "";
  if (s.info.driver == "dummy") {
    s.info.detail = "the dummy audio driver plays nothing";
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = SquareWaveRenderer::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kBlockSamples;
  want.callback = AudioCallback;
  want.userdata = &s;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the device takes, the callback stays as asked.
  s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (s.device == 0) {
    s.info.detail = SDL_GetError();
    return false;
  }
  s.info.sample_rate = have.freq;
  s.info.block_samples = have.samples;
  return true;
}

// The sound's side as it is before a device first plays.
void ResetSound(Speaker& s) {
  s.renderer.Reset();
  s.sounding.Reset();
  s.ticker.emplace(s.sounding);
  s.hand_over.commands.clear();
  s.hand_over.closing = false;
  s.hand_over.asleep = false;
  s.hand_over.paused = false;
  s.quiet_samples = 0;
  s.hand_over.ticks_played.store(0);
}

// Opens the device and lets it play; false, with the reason, when it cannot, and then it is
// not tried again.
bool StartDevice(Speaker& s) {
  if (OpenDevice(s)) {
    s.info.sound = true;
    s.info.detail.clear();
    SDL_PauseAudioDevice(s.device, 0);
    return true;
  }
  s.device_failed = true;
  // A driver named by the user, other than the silent ones, was meant to play.
  const char* named = SDL_getenv("SDL_AUDIODRIVER");
  const bool named_real = named != nullptr && *named != '\0' && std::strcmp(named, "dummy") != 0 &&
                          std::strcmp(named, "disk") != 0;
  s.info.device_expected = s.info.driver != "dummy" && (named_real || SoundDeviceExpected());
  if (s.audio_initialised) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.audio_initialised = false;
  }
  return false;
}

void CloseDevice(Speaker& s) {
  if (s.device != 0) {
    {
      std::lock_guard lock(s.hand_over.mutex);
      s.hand_over.closing = true;
    }
    s.hand_over.tones_or_closing.notify_one();
    SDL_CloseAudioDevice(s.device);  // waits for a callback under way
    s.device = 0;
    s.info.sound = false;
  }
  if (s.audio_initialised) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.audio_initialised = false;
  }
}

}  // namespace

bool StartSpeaker(bool open_device, int volume) {
  Speaker& s = TheSpeaker();
  if (s.started) return s.info.sound;
  s.info = SpeakerInfo{};
  ResetSound(s);
  s.ticks_run = 0;
  s.silent_start = SteadyClock::now();
  s.paused_at.reset();
  s.started = true;
  s.sound_on = open_device;
  s.volume.store(std::clamp(volume, 0, 100));
  s.device_failed = false;
  if (!open_device) {
    s.info.detail = "sound is off";
    return false;
  }
  if (volume <= 0) {
    s.info.detail = "the volume is 0";
    return false;
  }
  return StartDevice(s);
}

void StopSpeaker() {
  Speaker& s = TheSpeaker();
  if (!s.started) return;
  CloseDevice(s);
  s.started = false;
}

void SetSpeakerVolume(int percent) {
  TheSpeaker().volume.store(std::clamp(percent, 0, 100));
}

void MatchSpeakerToVolume() {
  Speaker& s = TheSpeaker();
  if (!s.started || !s.sound_on || s.paused_at) return;
  const bool wanted = s.volume.load() > 0;
  if (wanted == (s.device != 0) || (wanted && s.device_failed)) return;
  // Only while the tone timer stands still, when its ticks change nothing: the timer then goes
  // on from the other clock with nothing lost.
  if (Tones().TimerRunning()) return;
  if (wanted) {
    ResetSound(s);
    if (StartDevice(s)) s.ticks_run = 0;
    return;
  }
  CloseDevice(s);
  s.silent_start = SteadyClock::now() - std::chrono::nanoseconds(ToneTickStart(s.ticks_run));
}

void PauseSpeaker(bool paused) {
  Speaker& s = TheSpeaker();
  if (!s.started || paused == s.paused_at.has_value()) return;
  const SteadyClock::time_point now = SteadyClock::now();
  if (paused) {
    s.paused_at = now;
  } else {
    // Without a device the timer is the steady clock: the pause is taken out of it.
    if (s.device == 0) s.silent_start += now - *s.paused_at;
    s.paused_at.reset();
  }
  if (s.device == 0) return;
  {
    std::lock_guard lock(s.hand_over.mutex);
    s.hand_over.paused = paused;
  }
  s.hand_over.tones_or_closing.notify_one();
}

void SendToneCommands() {
  Speaker& s = TheSpeaker();
  std::vector<TonePlayer::Command> commands = Tones().TakeCommands();
  if (commands.empty() || s.device == 0) return;
  {
    std::lock_guard lock(s.hand_over.mutex);
    s.hand_over.commands.insert(s.hand_over.commands.end(), commands.begin(), commands.end());
  }
  s.hand_over.tones_or_closing.notify_one();
}

bool SpeakerAsleep() {
  Speaker& s = TheSpeaker();
  std::lock_guard lock(s.hand_over.mutex);
  return s.hand_over.asleep;
}

int64_t TakeSpeakerTicks() {
  Speaker& s = TheSpeaker();
  int64_t counted;
  if (s.device != 0) {
    counted = s.hand_over.ticks_played.load(std::memory_order_acquire);
  } else {
    // Without sound the timer is the steady clock, ticking from the start of the speaker.
    const auto elapsed = SteadyClock::now() - s.silent_start;
    counted = ToneTicksIn(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
  }
  const int64_t due = counted - s.ticks_run;
  s.ticks_run = counted;
  return due;
}

int64_t NanosToNextSpeakerTick() {
  Speaker& s = TheSpeaker();
  if (s.device == 0) {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - s.silent_start)
            .count();
    return ToneTickStart(ToneTicksIn(elapsed) + 1) - elapsed;
  }
  // The count moves once a block, when the callback runs; a late callback is looked for again
  // soon rather than in a spin.
  constexpr int64_t kSoonest = 250'000;
  const int64_t block =
      int64_t{s.info.block_samples} * kNanosPerSecond / std::max(s.info.sample_rate, 1);
  const int64_t next = s.hand_over.last_callback_nanos.load(std::memory_order_acquire) + block;
  return std::clamp(next - SteadyNanos(), kSoonest, std::max(block, kSoonest));
}

int64_t SyncSpeaker() {
  SendToneCommands();
  return RunToneTicks(TakeSpeakerTicks());
}

SpeakerInfo CurrentSpeakerInfo() {
  return TheSpeaker().info;
}

void ArmSoundOnsetProbe() {
  Speaker& s = TheSpeaker();
  s.onset_nanos.store(0);
  s.probe_armed.store(true, std::memory_order_release);
}

int64_t SoundOnsetNanos() {
  return TheSpeaker().onset_nanos.load();
}
