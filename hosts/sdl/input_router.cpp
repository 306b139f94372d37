#include "hosts/sdl/input_router.h"

#include <cstring>

#include "hosts/sdl/key_translation.h"
#include "hosts/shared/cp437.h"

InputRouter::InputRouter(Display& display, WindowLink& link) : display_(display), link_(link) {
  const char* driver = SDL_GetCurrentVideoDriver();
  can_warp_ = driver == nullptr || std::strcmp(driver, "wayland") != 0;
}

void InputRouter::PostAt(HostEvent event, int window_x, int window_y) {
  if (warped_to_ && *warped_to_ == WindowPoint{window_x, window_y}) {
    // Our own warp's echo: the driver already holds the game's exact place.
    if (event.kind != HostEvent::Kind::kPointer) link_.Post(WindowInput::Plain(event));
    return;
  }
  warped_to_.reset();
  pointer_ = {window_x, window_y};
  link_.Post(WindowInput::At(event, window_x, window_y, display_.PictureBox()));
}

void InputRouter::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      // The last motion before the pointer leaves carries the place where it left, outside the
      // window, so the driver clamps at the edge it crossed. (SDL's global mouse state is no
      // help there: on X11 it is cached and misses warped pointers.)
      PostAt(HostEvent::Pointer(0, 0), event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int button = event.button.button == SDL_BUTTON_LEFT    ? 0
                         : event.button.button == SDL_BUTTON_RIGHT ? 1
                                                                   : -1;
      if (button < 0) return;
      PostAt(HostEvent::Button(button, event.type == SDL_MOUSEBUTTONDOWN), event.button.x,
             event.button.y);
      break;
    }
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      link_.Post(HostEvent::KeyDown());
      key_went_down_ = true;
      if (const auto stroke = KeystrokeForKey(key.sym, key.scancode, key.mod)) {
        link_.Post(HostEvent::Key(*stroke));
      }
      break;
    }
    case SDL_TEXTINPUT:
      // A key SDL cannot name (no scan code, such as one borrowed for a character missing from
      // the keymap) sends its text alone; it still went down.
      if (!key_went_down_) link_.Post(HostEvent::KeyDown());
      key_went_down_ = false;
      for (const char c : Utf8ToCp437(event.text.text)) {
        link_.Post(HostEvent::Key({static_cast<uint8_t>(c), 0}));
      }
      break;
    default:
      return;
  }
}

void InputRouter::ApplyWarp() {
  const std::optional<PointerWarp> warp = link_.TakeWarp();
  if (!warp) return;
  const WindowPoint p =
      DriverToWindow(warp->x, warp->y, display_.PictureBox(), warp->max_x, warp->max_y);
  pointer_ = {p.x, p.y};
  WarpHostPointer(p);
}

void InputRouter::WarpHostPointer(WindowPoint p) {
  if (!can_warp_ || !display_.HasFocus()) return;
  warped_to_ = p;
  SDL_WarpMouseInWindow(display_.Window(), p.x, p.y);
}

void InputRouter::PointerPlace(double* x, double* y) const {
  if (pointer_) {
    *x = pointer_->first;
    *y = pointer_->second;
    return;
  }
  const WindowBox box = display_.PictureBox();
  *x = box.x + box.w / 2;
  *y = box.y + box.h / 2;
}

void InputRouter::MovePointer(double x, double y) {
  pointer_ = {x, y};
  link_.Post(WindowInput::At(HostEvent{}, x, y, display_.PictureBox()));
  // The host pointer follows, so that the mouse goes on from the same place.
  WarpHostPointer({static_cast<int>(x), static_cast<int>(y)});
}
