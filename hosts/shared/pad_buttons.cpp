#include "hosts/shared/pad_buttons.h"

namespace {

constexpr Keystroke kYes = {'Y', 0};
constexpr Keystroke kNo = {'N', 0};
constexpr Keystroke kEnter = {13, 0};

}  // namespace

void PadButtonEvents(PadButton button, bool down, InputAsked asked, std::vector<HostEvent>* out) {
  if (button == PadButton::kNone) return;
  const bool aiming = asked == InputAsked::kPointer || asked == InputAsked::kNothing;
  // A release of A always lets the button go, so that a press made while aiming never stays
  // held into what comes next.
  if (button == PadButton::kTrigger || (button == PadButton::kA && (aiming || !down))) {
    out->push_back(HostEvent::Button(0, down));
    return;
  }
  // Keys act when they go down; their release means nothing to the PC.
  if (!down || aiming) return;
  if (asked == InputAsked::kKeyDown) {
    out->push_back(HostEvent::KeyDown());
    return;
  }
  out->push_back(HostEvent::KeyDown());
  out->push_back(HostEvent::Key(button == PadButton::kA   ? kYes
                                : button == PadButton::kB ? kNo
                                                          : kEnter));
}
