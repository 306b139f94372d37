#include "platform/sdl/input_router.h"

#include "platform/keyboard_queue.h"
#include "platform/mouse_driver.h"
#include "platform/sdl/cp437.h"
#include "platform/sdl/key_translation.h"

void InputRouter::PointerAt(int window_x, int window_y) {
  if (warped_to_ && *warped_to_ == WindowPoint{window_x, window_y}) return;
  warped_to_.reset();
  MouseDriver& mouse = Mouse();
  const DriverPoint p =
      WindowToDriver(window_x, window_y, display_.PictureBox(), mouse.MaxX(), mouse.MaxY());
  mouse.MoveTo(p.x, p.y);
}

void InputRouter::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      // The last motion before the pointer leaves carries the place where it left, outside the
      // window, so the driver clamps at the edge it crossed. (SDL's global mouse state is no
      // help there: on X11 it is cached and misses warped pointers.)
      PointerAt(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int button = event.button.button == SDL_BUTTON_LEFT    ? 0
                         : event.button.button == SDL_BUTTON_RIGHT ? 1
                                                                   : -1;
      if (button < 0) return;
      PointerAt(event.button.x, event.button.y);
      Mouse().Button(button, event.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      if (IsFullscreenToggle(key.sym, key.mod)) {
        if (!event.key.repeat) display_.ToggleFullscreen();
        return;
      }
      Keyboard().KeyWentDown();
      key_went_down_ = true;
      if (const auto stroke = KeystrokeForKey(key.sym, key.scancode, key.mod)) {
        Keyboard().Push(*stroke);
      }
      break;
    }
    case SDL_TEXTINPUT:
      // A key SDL cannot name (no scan code, such as one borrowed for a character missing from
      // the keymap) sends its text alone; it still went down.
      if (!key_went_down_) Keyboard().KeyWentDown();
      key_went_down_ = false;
      for (const char c : Utf8ToCp437(event.text.text)) {
        Keyboard().Push({static_cast<uint8_t>(c), 0});
      }
      break;
    default:
      return;
  }
  host_.Wake();
}

void InputRouter::ApplyWarp() {
  const std::optional<SdlHost::Warp> warp = host_.TakeWarp();
  if (!warp || !display_.HasFocus()) return;
  const MouseDriver& mouse = Mouse();
  const WindowPoint p =
      DriverToWindow(warp->x, warp->y, display_.PictureBox(), mouse.MaxX(), mouse.MaxY());
  warped_to_ = p;
  SDL_WarpMouseInWindow(display_.Window(), p.x, p.y);
}
