// A gamepad for the window tests, plugged into the real program from outside: preloaded, it
// waits for the program to start SDL's game controllers and then reads commands, one a line,
// from the FIFO named by ZAP_TEST_PAD:
//   attach | detach            plug SDL's virtual game controller in or pull it out
//   axis N VALUE               set axis N (SDL_GameControllerAxis) to -32768..32767
//   button N 0|1               let go of or press button N (SDL_GameControllerButton)
//   tap button N | tap axis N VALUE
//                              press (or push) for a tenth of a second, as a finger does, and
//                              let go: SDL reads the pad only now and then, and would miss a
//                              press let go at once
// The program is not changed; the pad reaches it as a plugged-in one would.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

SDL_Joystick* g_pad = nullptr;
int g_index = -1;

void Attach() {
  if (g_pad != nullptr) return;
  SDL_VirtualJoystickDesc desc;
  std::memset(&desc, 0, sizeof desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "ZAPHIVE test pad";
  g_index = SDL_JoystickAttachVirtualEx(&desc);
  if (g_index >= 0) g_pad = SDL_JoystickOpen(g_index);
  if (g_pad == nullptr) std::fprintf(stderr, "virtual pad: %s\n", SDL_GetError());
}

void Detach() {
  if (g_pad == nullptr) return;
  SDL_JoystickClose(g_pad);
  g_pad = nullptr;
  SDL_JoystickDetachVirtual(g_index);
}

void Obey(const char* line) {
  int n = 0, value = 0;
  if (std::sscanf(line, "tap button %d", &n) == 1 && g_pad != nullptr) {
    SDL_JoystickSetVirtualButton(g_pad, n, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SDL_JoystickSetVirtualButton(g_pad, n, 0);
  } else if (std::sscanf(line, "tap axis %d %d", &n, &value) == 2 && g_pad != nullptr) {
    SDL_JoystickSetVirtualAxis(g_pad, n, static_cast<Sint16>(value));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SDL_JoystickSetVirtualAxis(g_pad, n, 0);
  } else if (std::strncmp(line, "attach", 6) == 0) {
    Attach();
  } else if (std::strncmp(line, "detach", 6) == 0) {
    Detach();
  } else if (std::sscanf(line, "axis %d %d", &n, &value) == 2 && g_pad != nullptr) {
    SDL_JoystickSetVirtualAxis(g_pad, n, static_cast<Sint16>(value));
  } else if (std::sscanf(line, "button %d %d", &n, &value) == 2 && g_pad != nullptr) {
    SDL_JoystickSetVirtualButton(g_pad, n, static_cast<Uint8>(value));
  }
}

void ReadCommands(const char* fifo) {
  // Opened for writing too, so that the test closing its end is no end of the stream.
  const int fd = open(fifo, O_RDWR | O_CLOEXEC);
  if (fd < 0) return;
  FILE* in = fdopen(fd, "r");
  char line[256];
  while (in != nullptr && std::fgets(line, sizeof line, in) != nullptr) Obey(line);
}

void StartOnce() {
  static bool started = false;
  const char* fifo = std::getenv("ZAP_TEST_PAD");
  if (started || fifo == nullptr) return;
  started = true;
  std::thread(ReadCommands, fifo).detach();
}

}  // namespace

extern "C" int SDL_InitSubSystem(Uint32 flags) {
  static const auto next = reinterpret_cast<int (*)(Uint32)>(dlsym(RTLD_NEXT, "SDL_InitSubSystem"));
  const int result = next(flags);
  if (result == 0 && (flags & SDL_INIT_GAMECONTROLLER)) StartOnce();
  return result;
}
