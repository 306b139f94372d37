// The window thread: pumps events, shows a frame as soon as the game has changed the screen (on
// average at most once per display refresh), sleeps otherwise, and owns every SDL resource. The
// game runs on a thread of its own, so its busy waits never hold back the window and presenting
// never delays a wait past its tick.
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "hosts/files/output_file.h"
#include "hosts/replay/starting_record.h"
#include "hosts/sdl/display.h"
#include "hosts/sdl/input_router.h"
#include "hosts/sdl/pad_input.h"
#include "hosts/sdl/player_controls.h"
#include "hosts/sdl/present_pacer.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/speaker.h"
#include "hosts/sdl/x11_guard.h"
#include "hosts/shared/run_program.h"
#include "status/exit_status.h"

namespace {

using Clock = std::chrono::steady_clock;

// Without a display SDL would fall back to its invisible off-screen driver, and a window nobody
// can see is no window: unless the user names a driver, only those that show something count.
bool StartVideo(std::string* error) {
  const char* named = SDL_getenv("SDL_VIDEODRIVER");
  if (named != nullptr && *named != '\0') {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    *error = SDL_GetError();
    return false;
  }
  const bool x11 = SDL_getenv("DISPLAY") != nullptr && *SDL_getenv("DISPLAY") != '\0';
  const bool wayland = SDL_getenv("WAYLAND_DISPLAY") != nullptr;
  *error = x11 ? "" : "DISPLAY is not set";
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    if ((name == "x11" && !x11) || (name == "wayland" && !wayland)) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    if (name == "x11" && !X11DisplayAnswers()) {
      *error = "cannot open the X display \"" + std::string(SDL_getenv("DISPLAY")) + "\"";
    }
    if (error->empty()) *error = SDL_GetError();
  }
  if (error->empty()) *error = "no video driver";
  return false;
}

// A replay that ran out of recording or whose game did not follow it says so, once the game has
// let go of its files; its status. A viewer may close the window before the end: records left
// then are no fault.
int ReportReplayEnd(Host& host, int status) {
  const auto* replay = dynamic_cast<const ReplayHost*>(&host);
  if (replay == nullptr) return status;
  if (replay->RanOut()) std::fprintf(stderr, "zaphive: %s\n", replay->EndNote().c_str());
  if (const std::string note = replay->DivergenceNote(false); !note.empty()) {
    std::fprintf(stderr, "zaphive: %s\n", note.c_str());
  }
  return ReplayStatus(*replay, status, false);
}

// What the window thread takes input with: the mouse and keys for the game, the gamepads, and
// the player's own keys for the host.
struct WindowInputs {
  InputRouter& input;
  PlayerControls& controls;
  PadInput& pads;
};

// Paused, nothing reaches the game but the release of what was held before, so that nothing
// stays held after it resumes.
bool LetThroughWhilePaused(const SDL_Event& event) {
  return event.type == SDL_MOUSEBUTTONUP;
}

void HandleEvent(const SDL_Event& event, const WindowInputs& in, WindowLink& link, bool* stale) {
  if (event.type == SDL_QUIT) link.RequestQuit();
  if (event.type == SDL_WINDOWEVENT) *stale = true;
  const auto now = Clock::now();
  if (in.controls.Handle(event, now)) return;
  in.pads.Handle(event, now);
  if (!in.controls.Paused() || LetThroughWhilePaused(event)) in.input.Handle(event);
}

// Sleeps until the X server sends something, the game's thread wakes the window, or `limit`;
// true when the X server sent something.
bool SleepOn(int x_fd, int wake_fd, std::optional<Clock::duration> limit) {
  pollfd fds[2] = {{x_fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
  timespec timeout = {};
  if (limit) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(*limit).count();
    timeout = {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
  }
  return ppoll(fds, wake_fd >= 0 ? 2 : 1, limit ? &timeout : nullptr, nullptr) > 0 &&
         (fds[0].revents & POLLIN);
}

// The earlier of two deadlines, either perhaps none.
std::optional<Clock::time_point> Earlier(std::optional<Clock::time_point> a,
                                         std::optional<Clock::time_point> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

// A recording is read and checked whole before anything opens: a bad one changes nothing. Then
// the record file it started from takes its place in the folder.
int LoadReplay(const SdlRunOptions& options, Recording* recording) {
  if (options.replay.empty()) return kExitNormal;
  std::string problem = ReadRecording(options.replay, recording);
  const int status = problem.empty() ? kExitFailure : kExitBadRecording;
  if (problem.empty()) problem = SeedStartingRecord(recording->header);
  if (problem.empty()) return kExitNormal;
  std::fprintf(stderr, "zaphive: %s: %s\n", options.replay.c_str(), problem.c_str());
  return status;
}

std::unique_ptr<Display> OpenWindow(const SdlRunOptions& options) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The game draws its own crosshair at the driver's position; a click that focuses the window
  // is a shot like any other.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // On Wayland SDL 2.26 stands in for a warp of the hidden pointer with a pointer lock, after
  // which the crosshair no longer follows the pointer: the game's warp is left undone there.
  SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_EMULATE_MOUSE_WARP, "0");
  NameWindowClass();
  std::string error;
  std::unique_ptr<Display> display;
  const WindowChoice choice = {options.window_w, options.window_h, options.smooth};
  if (SDL_Init(0) == 0 && StartVideo(&error)) {
    display = Display::Open(&error, options.fullscreen, choice);
  }
  if (display == nullptr) {
    if (error.empty()) error = SDL_GetError();
    std::fprintf(stderr, "zaphive: cannot open a window: %s\n", error.c_str());
    SDL_Quit();
    return nullptr;
  }
  SDL_StartTextInput();
  // Gamepads are a welcome extra: without them the game plays on as before.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  return display;
}

void StartSound(const SdlRunOptions& options) {
  if (!StartSpeaker(options.sound, options.volume) && CurrentSpeakerInfo().device_expected) {
    std::fprintf(stderr, "zaphive: playing without sound: %s\n",
                 CurrentSpeakerInfo().detail.c_str());
  }
}

// The recording's file is made before the window opens, so a folder that refuses it changes
// nothing: false, with one stderr line, when it cannot be.
bool PrepareRecording(const SdlRunOptions& options, ReplacingFile* file) {
  if (options.record.empty()) return true;
  const std::string cause = file->Create(options.record);
  if (cause.empty()) return true;
  std::fprintf(stderr, "zaphive: cannot write %s: %s\n", options.record.c_str(), cause.c_str());
  return false;
}

// The recording goes into its file, which takes the old one's place once the header and the first
// records are in; a write that fails is told once, and the game goes on.
void StartRecording(const std::string& path, const RecordingHeader& header, ReplacingFile& file,
                    RecordingWriter& writer) {
  writer.OnFailure([&file, path](const std::string& cause) {
    const bool kept = file.Committed();
    file.Discard();
    std::fprintf(stderr, "zaphive: cannot write the recording %s: %s; %s\n", path.c_str(),
                 cause.c_str(), kept ? "it holds the game up to here" : "the file is as it was");
  });
  writer.Start(fcntl(file.Fd(), F_DUPFD_CLOEXEC, 0), header, [&file] { return file.Commit(); });
}

// The replay's host, or the live one with its recording started.
std::unique_ptr<Host> MakeHost(const SdlRunOptions& options, WindowLink& link,
                               const Recording& recording, ReplacingFile& file,
                               RecordingWriter& writer) {
  if (!options.replay.empty()) return std::make_unique<SdlReplayHost>(link, recording);
  // Started by the installed command there may be no terminal at all: reports always wait.
  auto live =
      std::make_unique<SdlHost>(link, options.record.empty() ? nullptr : &writer,
                                !options.installed_pictures.empty() || (isatty(0) && isatty(1)));
  if (!options.record.empty()) {
    RecordingHeader header = live->Header();
    header.start_record = ReadStartingRecord();
    StartRecording(options.record, header, file, writer);
  }
  return live;
}

// The game on its own thread. The window thread notices the end at its next look; a wake-up
// event from the game's thread would go through a second X connection that outlives the error
// handlers at shutdown.
class GameThread {
 public:
  GameThread(const std::function<int(Host&)>& program, Host& host, RecordingWriter& writer,
             WindowLink& link)
      : thread_([&program, &host, &writer, &link, this] {
          const int status = RunProgramOn(program, host);
          // Every end, the player's, a fatal error's or the recording's, leaves the recording
          // whole.
          writer.Close();
          status_ = ReportReplayEnd(host, status);
          done_.store(true);
          link.WakeWindow();
        }) {}
  bool Done() const { return done_.load(); }
  int Join() {
    if (thread_.joinable()) thread_.join();
    return status_;
  }

 private:
  std::atomic<bool> done_{false};
  int status_ = kExitNormal;
  std::thread thread_;
};

// The display is gone and no SDL video call may follow: finish the game (its files are closed on
// its own way out), silence the speaker and leave without the window's destructors, failing: the
// player did not choose this end.
void GuardDisplay(Display& display, WindowLink& link, GameThread& game) {
  GuardX11Window(
      display.Window(), [&link] { link.RequestQuit(); },
      [&link, &game] {
        link.RequestQuit();
        game.Join();
        StopSpeaker();
        std::fflush(stdout);
        std::fprintf(stderr, "zaphive: the connection to the display was lost\n");
        _exit(kExitDisplayLost);
      });
}

// When the window must look again for the host's own sake, whatever the game does: the pads'
// next step (`pad_step`) or pump, the volume's note going, a change of focus SDL held back.
std::optional<Clock::time_point> HostDeadline(const WindowInputs& in, Clock::time_point now,
                                              std::optional<Clock::time_point> pad_step,
                                              std::optional<Clock::time_point> look_again) {
  const std::optional<Clock::time_point> wake = Earlier(pad_step, in.controls.NextChange());
  return Earlier(Earlier(wake, look_again), now + in.pads.PumpPeriod());
}

// Sleeps until the X server sends something, the game's thread wakes the window, or `wake`;
// true when the X server sent something.
bool SleepUntil(Display& display, WindowLink& link, const WindowInputs& in, int x_fd,
                std::optional<Clock::time_point> wake, Clock::duration period, bool* stale) {
  std::optional<Clock::duration> sleep;  // none: until something arrives
  if (wake) sleep = std::max(*wake - Clock::now(), Clock::duration::zero());
  if (x_fd >= 0) {
    return !X11EventsWaiting(display.Window()) && SleepOn(x_fd, link.WindowWakeFd(), sleep);
  }
  // Without the connection to sleep on, look again once a refresh at the latest.
  using Ms = std::chrono::milliseconds;
  const Ms wait = std::chrono::ceil<Ms>(std::min(sleep.value_or(period), period));
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, static_cast<int>(wait.count()))) {
    HandleEvent(event, in, link, stale);
  }
  return false;
}

// Pumps events and shows each new frame the game publishes, paced to the display's refresh,
// with the host's overlay over it, sleeping in between, until the game has ended.
void ShowFramesUntilTheEnd(Display& display, WindowLink& link, const WindowInputs& in,
                           const GameThread& game) {
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double, std::milli>(display.RefreshPeriodMs()));
  const int x_fd = X11ConnectionFd(display.Window());
  Frame shown, next;
  bool stale = true;  // the window needs drawing whole, even if the screen has not changed
  PresentPacer pacer(period, Clock::now());
  link.SetDisplaySlot(period);
  // SDL holds a change of focus back for a moment before it tells of it: after the X server
  // has sent something, look again a little later, even when nothing else comes.
  std::optional<Clock::time_point> look_again;
  for (;;) {
    // Emptied before anything is looked at: whatever comes after this wakes the sleep below.
    link.SetLookScheduled(false);
    link.ClearWindowWake();
    if (game.Done()) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event, in, link, &stale);
    if (QuitSignalled()) link.RequestQuit();
    in.input.ApplyWarp();
    const auto now = Clock::now();
    const std::optional<Clock::time_point> pad_step = in.pads.Step(now);
    if (look_again && now >= *look_again) look_again.reset();
    std::optional<Clock::time_point> wake = HostDeadline(in, now, pad_step, look_again);
    if (in.controls.UpdateOverlay(now)) stale = true;
    wake = Earlier(wake, link.WakeForHeldMotion(now));
    const bool fresh = link.Frames().LatestSerial() > shown.serial;
    if (stale || fresh) {
      const Clock::duration wait = pacer.WaitBeforePresent(now);
      if (wait == Clock::duration::zero()) {
        // Copied only now that it is shown: frames published between two presents never are.
        const bool took = fresh && link.Frames().TakeNewer(shown.serial, &next);
        const bool presented = display.Show(took ? next : shown, took && !stale ? &shown : nullptr);
        if (took) std::swap(shown, next);
        // A frame that found no free buffer is drawn whole at the next look.
        stale = !presented;
        pacer.Presented(now);
        if (presented) continue;
        wake = Earlier(wake, now + period);
      } else {
        wake = Earlier(wake, now + wait);
        // The newest frame is taken then: publishes until then need not wake this thread.
        if (fresh) link.SetLookScheduled(true);
      }
    }
    if (SleepUntil(display, link, in, x_fd, wake, period, &stale)) {
      look_again = Clock::now() + std::chrono::milliseconds(250);
    }
  }
}

// What the player changed while the game ran, for the settings file.
void NoteChanges(const Display& display, const PlayerControls& controls,
                 const SdlRunOptions& options, bool first_fullscreen, WindowSize first_size,
                 SdlRunChanges* changes) {
  changes->window_opened = true;
  if (display.Fullscreen() != first_fullscreen) changes->fullscreen = display.Fullscreen();
  const WindowSize size = display.WindowedSize();
  if (size.w > 0 && size.h > 0 && size != first_size) {
    changes->window_w = size.w;
    changes->window_h = size.h;
  }
  if (controls.Volume() != options.volume) changes->volume = controls.Volume();
}

}  // namespace

int RunOnSdl(const std::function<int(Host&)>& program, const SdlRunOptions& options,
             SdlRunChanges* changes) {
  InstallQuitSignals();
  Recording recording;
  if (const int refused = LoadReplay(options, &recording); refused != kExitNormal) return refused;
  ReplacingFile record_file;
  if (!PrepareRecording(options, &record_file)) return kExitWriteFailed;
  RecordingWriter writer;
  std::unique_ptr<Display> display = OpenWindow(options);
  if (display == nullptr) return kExitFailure;
  StartSound(options);
  WindowLink link;
  const std::unique_ptr<Host> host = MakeHost(options, link, recording, record_file, writer);
  InputRouter input(*display, link);
  PlayerControls controls(*display, link, options);
  PadInput pads(*display, link, input);
  const bool first_fullscreen = display->Fullscreen();
  const WindowSize first_size = display->WindowedSize();
  GameThread game(program, *host, writer, link);
  GuardDisplay(*display, link, game);
  ShowFramesUntilTheEnd(*display, link, {input, controls, pads}, game);
  int status = game.Join();
  if (!writer.Failure().empty()) status = WithWriteFailure(status);
  if (changes != nullptr)
    NoteChanges(*display, controls, options, first_fullscreen, first_size, changes);

  StopSpeaker();
  if (X11WindowLost()) {
    std::fflush(stdout);
    _exit(status);
  }
  display.reset();
  // No SDL_Quit: it puts Xlib's own error handler back and then closes SDL's second X
  // connection, where a wake-up sent to the window just destroyed can still fail, and that
  // handler ends the process with status 1 after the game ended well. Leaving closes them all.
  return status;
}
