/*
 * Feeds the player's toggle, the tab's visibility and the window's focus into one set of pause
 * rules and shows the outcome on the page. Each entry notes the paused state, lets the rules take
 * the event and hands the old state to Changed, which acts only when the outcome flipped. Once End
 * has run, these events no longer count.
 */
#include "hosts/web/page_pause.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "hosts/shared/overlay.h"
#include "hosts/web/browser.h"

namespace {

PagePause& Of(void* user) {
  return *static_cast<PagePause*>(user);
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
  Of(user).TabHidden(e->hidden != 0);
  return EM_FALSE;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* user) {
  Of(user).FocusLost(type == EMSCRIPTEN_EVENT_BLUR);
  return EM_FALSE;
}

// The rectangles as x, y, w, h in a row, the shadows first.
void Flatten(const std::vector<PixelRect>& rects, std::vector<int>* out) {
  for (const PixelRect& r : rects) out->insert(out->end(), {r.x, r.y, r.w, r.h});
}

}  // namespace

void PagePause::Listen() {
  emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnFocus);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnFocus);
}

void PagePause::PlayerToggle() {
  if (ended_) return;
  const bool was = Paused();
  rules_.PlayerToggle();
  Changed(was);
}

void PagePause::TabHidden(bool hidden) {
  if (ended_) return;
  const bool was = Paused();
  rules_.TabHidden(hidden);
  Changed(was);
}

void PagePause::FocusLost(bool lost) {
  if (ended_) return;
  const bool was = Paused();
  rules_.FocusLost(lost);
  Changed(was);
}

void PagePause::End() {
  // Paused either way, the player's toggle resumes.
  if (Paused()) PlayerToggle();
  // Set last, because PlayerToggle does nothing once this is true.
  ended_ = true;
}

void PagePause::Changed(bool was) {
  if (Paused() == was) return;
  zap_page_paused(Paused() ? 1 : 0);
  Redraw();
  // The host sleeping in its pause wakes to go on.
  zap_wake();
}

void PagePause::Redraw() const {
  double box[4];
  zap_canvas_box(box);
  const double ratio = zap_device_pixel_ratio();
  // The box is in CSS pixels: a width of 640 at a ratio of 1.5 makes 960 device pixels.
  const int w = static_cast<int>(std::lround(box[2] * ratio));
  const int h = static_cast<int>(std::lround(box[3] * ratio));
  // Left at its defaults when not paused, and still sent, so the dimming goes away on resuming.
  Overlay overlay;
  if (Paused()) {
    overlay.dim = true;
    overlay.word = "PAUSED";
  }
  const OverlayRects rects =
      LayOutOverlay(overlay, PixelRect{0, 0, std::max(w, 1), std::max(h, 1)});
  std::vector<int> flat;
  // The page tells the two kinds apart by their counts alone, so this order matters: 2 shadows and
  // 3 lights make 20 numbers, the first 8 of them the shadows'.
  Flatten(rects.shadow, &flat);
  Flatten(rects.light, &flat);
  zap_overlay_show(overlay.dim ? 1 : 0, flat.data(), static_cast<int>(rects.shadow.size()),
                   static_cast<int>(rects.light.size()), w, h);
}
