#include "hosts/web/page_input.h"

#include <emscripten/html5.h>

#include <string>

#include "hosts/shared/cp437.h"
#include "hosts/web/browser.h"
#include "hosts/web/dom_keys.h"

namespace {

PageInput& Of(void* user) {
  return *static_cast<PageInput*>(user);
}

// The page's left and right buttons are the driver's buttons 0 and 1.
int DriverButton(unsigned short button) {
  return button == 0 ? 0 : button == 2 ? 1 : -1;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  PageInput& input = Of(user);
  if (input.Paused()) {
    // Only a release gets through: a button held into the pause must not stay down.
    if (type == EMSCRIPTEN_EVENT_MOUSEUP) input.ReleaseHeldButtons();
    return EM_FALSE;
  }
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    input.AddAt(HostEvent::Pointer(0, 0), e->clientX, e->clientY);
    return EM_FALSE;
  }
  const int button = DriverButton(e->button);
  if (button < 0) return EM_FALSE;
  const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
  if (down) input.PlayerActed();
  input.ButtonAt(button, down, e->clientX, e->clientY);
  return EM_TRUE;
}

// A finger landing, as what the PC was last asked for: at the timed pause a key going down and
// nothing else; where keystrokes are read, the page's text field (which raises the phone's
// keyboard); otherwise one touch, one shot: the crosshair goes where the finger lands and the
// button goes down and up at once.
void TouchDown(PageInput& input, double x, double y) {
  input.PlayerActed();
  switch (input.Asked()) {
    case InputAsked::kKeyDown:
      input.Add(HostEvent::KeyDown());
      return;
    case InputAsked::kKeystroke:
      zap_focus_text_field();
      return;
    default:
      input.AddAt(HostEvent::Pointer(0, 0), x, y);
      input.AddAt(HostEvent::Button(0, true), x, y);
      input.AddAt(HostEvent::Button(0, false), x, y);
  }
}

// A moving finger moves the crosshair where the game reads the mouse.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  PageInput& input = Of(user);
  for (int i = 0; i < e->numTouches && !input.Paused(); ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      TouchDown(input, t.clientX, t.clientY);
    } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE && input.Asked() != InputAsked::kKeyDown &&
               input.Asked() != InputAsked::kKeystroke) {
      input.AddAt(HostEvent::Pointer(0, 0), t.clientX, t.clientY);
    }
  }
  // No mouse events made up from the touch, no scrolling or zooming of the page.
  return EM_TRUE;
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* e, void* user) {
  PageInput& input = Of(user);
  const DomModifiers mods{e->ctrlKey != 0, e->altKey != 0, e->shiftKey != 0, e->metaKey != 0};
  if (IsDomFullscreenToggle(e->key, e->code, mods)) {
    if (!e->repeat) zap_toggle_fullscreen();
    return EM_TRUE;
  }
  if (std::string_view(e->key) == "Pause") {
    if (!e->repeat && input.pause != nullptr) input.pause->PlayerToggle();
    return EM_TRUE;
  }
  if (input.Paused()) return EM_FALSE;
  input.PlayerActed();
  input.Add(HostEvent::KeyDown());
  if (const auto stroke = KeystrokeForDomKey(e->key, e->code, mods)) {
    input.Add(HostEvent::Key(*stroke));
  }
  return KeepsBrowserMeaning(e->key, mods) ? EM_FALSE : EM_TRUE;
}

// A button let go outside the page never comes back up: the driver would count no press again.
EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* user) {
  Of(user).ReleaseHeldButtons();
  return EM_FALSE;
}

}  // namespace

void PageInput::Listen() {
  const char* document = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
  // As the events bubble up, so that the page's own controls can keep theirs from the game.
  emscripten_set_mousemove_callback(document, this, EM_FALSE, OnMouse);
  emscripten_set_mousedown_callback(document, this, EM_FALSE, OnMouse);
  emscripten_set_mouseup_callback(document, this, EM_FALSE, OnMouse);
  // On the canvas: the browser lets a handler there (not on the document) cancel what a touch
  // would do besides, the mouse events it makes up from it included.
  emscripten_set_touchstart_callback("#screen", this, EM_FALSE, OnTouch);
  emscripten_set_touchmove_callback("#screen", this, EM_FALSE, OnTouch);
  emscripten_set_touchend_callback("#screen", this, EM_FALSE, OnTouch);
  emscripten_set_keydown_callback(document, this, EM_FALSE, OnKeyDown);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnBlur);
}

void PageInput::AddAt(const HostEvent& event, double client_x, double client_y) {
  double box[4];
  zap_canvas_box(box);
  queue_.Add(
      PlacedInput::At(event, client_x, client_y,
                      WindowBox{box[0], box[1], box[2] > 0 ? box[2] : 1, box[3] > 0 ? box[3] : 1}));
  zap_wake();
}

void PageInput::Add(const HostEvent& event) {
  queue_.Add(PlacedInput::Plain(event));
  zap_wake();
}

void PageInput::AddPad(PadButton button, bool down) {
  queue_.Add(PlacedInput::Pad(button, down));
  zap_wake();
}

void PageInput::ButtonAt(int button, bool down, double client_x, double client_y) {
  held_[button] = down;
  AddAt(HostEvent::Button(button, down), client_x, client_y);
}

void PageInput::PlayerActed() {
  if (on_player_acted) on_player_acted();
}

void PageInput::ReleaseHeldButtons() {
  for (int b = 0; b < 2; ++b) {
    if (!held_[b]) continue;
    held_[b] = false;
    Add(HostEvent::Button(b, false));
  }
}

void PageInput::ShowAsked(InputAsked asked) {
  if (asked_shown_ && asked == asked_) return;
  asked_ = asked;
  asked_shown_ = true;
  zap_page_asked(static_cast<int>(asked));
}

void PageInput::TypeText(std::string_view utf8) {
  if (Paused()) return;
  PlayerActed();
  for (const char c : Utf8ToCp437(utf8)) {
    Add(HostEvent::KeyDown());
    Add(HostEvent::Key(Keystroke{static_cast<uint8_t>(c), 0}));
  }
}

void PageInput::PressKey(Keystroke key) {
  if (Paused()) return;
  PlayerActed();
  Add(HostEvent::KeyDown());
  Add(HostEvent::Key(key));
}
