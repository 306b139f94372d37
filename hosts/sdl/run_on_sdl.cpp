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
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/exit_status.h"
#include "app/output_file.h"
#include "hosts/sdl/display.h"
#include "hosts/sdl/input_router.h"
#include "hosts/sdl/present_pacer.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/speaker.h"
#include "hosts/sdl/x11_guard.h"
#include "pc/program_end.h"

namespace {

using Clock = std::chrono::steady_clock;

int RunGame(const std::function<int(Host&)>& program, Host& host) {
  try {
    return program(host);
  } catch (const ProgramEnd& end) {
    return end.status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zaphive: %s\n", e.what());
    return kExitFailure;
  }
}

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

// A replay that ran out of recording says so, once the game has let go of its files.
void ReportReplayEnd(Host& host) {
  if (const auto* replay = dynamic_cast<const ReplayHost*>(&host); replay && replay->RanOut()) {
    std::fprintf(stderr, "zaphive: %s\n", replay->EndNote().c_str());
  }
}

void HandleEvent(const SDL_Event& event, InputRouter& input, WindowLink& link, bool* stale) {
  if (event.type == SDL_QUIT) link.RequestQuit();
  if (event.type == SDL_WINDOWEVENT) *stale = true;
  input.Handle(event);
}

// Sleeps until the X server sends something, the game's thread wakes the window, or `limit`.
void SleepOn(int x_fd, int wake_fd, std::optional<Clock::duration> limit) {
  pollfd fds[2] = {{x_fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
  timespec timeout = {};
  if (limit) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(*limit).count();
    timeout = {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
  }
  ppoll(fds, wake_fd >= 0 ? 2 : 1, limit ? &timeout : nullptr, nullptr);
}

// A recording is read and checked whole before anything opens: a bad one changes nothing.
bool LoadReplay(const SdlRunOptions& options, Recording* recording) {
  if (options.replay.empty()) return true;
  const std::string problem = ReadRecording(options.replay, recording);
  if (problem.empty()) return true;
  std::fprintf(stderr, "zaphive: %s: %s\n", options.replay.c_str(), problem.c_str());
  return false;
}

std::unique_ptr<Display> OpenWindow(const SdlRunOptions& options) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The game draws its own crosshair at the driver's position; a click that focuses the window
  // is a shot like any other.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  std::string error;
  std::unique_ptr<Display> display;
  if (SDL_Init(0) == 0 && StartVideo(&error)) display = Display::Open(&error, options.fullscreen);
  if (display == nullptr) {
    if (error.empty()) error = SDL_GetError();
    std::fprintf(stderr, "zaphive: cannot open a window: %s\n", error.c_str());
    SDL_Quit();
    return nullptr;
  }
  SDL_StartTextInput();
  return display;
}

void StartSound(const SdlRunOptions& options) {
  if (!StartSpeaker(options.sound) && CurrentSpeakerInfo().device_expected) {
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
  if (!options.record.empty()) StartRecording(options.record, live->Header(), file, writer);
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
          status_ = RunGame(program, host);
          // Every end, the player's, a fatal error's or the recording's, leaves the recording
          // whole.
          writer.Close();
          ReportReplayEnd(host);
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

// Pumps events and shows each new frame the game publishes, paced to the display's refresh,
// sleeping in between, until the game has ended.
void ShowFramesUntilTheEnd(Display& display, WindowLink& link, InputRouter& input,
                           const GameThread& game) {
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double, std::milli>(display.RefreshPeriodMs()));
  const int x_fd = X11ConnectionFd(display.Window());
  Frame shown, next;
  bool stale = true;  // the window needs drawing whole, even if the screen has not changed
  PresentPacer pacer(period, Clock::now());
  for (;;) {
    // Emptied before anything is looked at: whatever comes after this wakes the sleep below.
    link.ClearWindowWake();
    if (game.Done()) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event, input, link, &stale);
    if (QuitSignalled()) link.RequestQuit();
    input.ApplyWarp();
    const auto now = Clock::now();
    std::optional<Clock::duration> sleep;  // none: until something arrives
    const bool fresh = link.Frames().TakeNewer(shown.serial, &next);
    if (stale || fresh) {
      const Clock::duration wait = pacer.WaitBeforePresent(now);
      if (wait == Clock::duration::zero()) {
        if (fresh) {
          display.Show(next, stale ? nullptr : &shown);
          std::swap(shown, next);
        } else {
          display.Show(shown, nullptr);
        }
        stale = false;
        pacer.Presented(now);
        continue;
      }
      sleep = wait;
    }
    if (x_fd >= 0) {
      if (!X11EventsWaiting(display.Window())) SleepOn(x_fd, link.WindowWakeFd(), sleep);
    } else {
      // Without the connection to sleep on, look again once a refresh.
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(sleep.value_or(period));
      if (SDL_WaitEventTimeout(&event, static_cast<int>(wait.count()))) {
        HandleEvent(event, input, link, &stale);
      }
    }
  }
}

}  // namespace

int RunOnSdl(const std::function<int(Host&)>& program, const SdlRunOptions& options) {
  InstallQuitSignals();
  Recording recording;
  if (!LoadReplay(options, &recording)) return kExitBadRecording;
  ReplacingFile record_file;
  if (!PrepareRecording(options, &record_file)) return kExitWriteFailed;
  RecordingWriter writer;
  std::unique_ptr<Display> display = OpenWindow(options);
  if (display == nullptr) return kExitFailure;
  StartSound(options);
  WindowLink link;
  const std::unique_ptr<Host> host = MakeHost(options, link, recording, record_file, writer);
  InputRouter input(*display, link);
  GameThread game(program, *host, writer, link);
  GuardDisplay(*display, link, game);
  ShowFramesUntilTheEnd(*display, link, input, game);
  int status = game.Join();
  if (!writer.Failure().empty()) status = WithWriteFailure(status);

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
