#include "platform/machine.h"

#include "platform/keyboard_queue.h"
#include "platform/mouse_driver.h"
#include "platform/pictures_internal.h"
#include "platform/random.h"
#include "platform/screen_internal.h"
#include "platform/text.h"
#include "platform/tones.h"

namespace {

// Answers until a real host is attached: time moves a millisecond a poll, so a wait started
// before power-on still ends.
class NoHost : public Host {
 public:
  int64_t LocalNanos() override { return now_; }
  void Poll() override { now_ += 1'000'000; }
  void WarpPointer(int, int) override {}
  bool Interactive() override { return false; }

 private:
  int64_t now_ = 0;
};

NoHost g_no_host;
Host* g_host = &g_no_host;

}  // namespace

void StartPc(Host& host) {
  g_host = &host;
  ResetScreen();
  ResetTextState();
  EmptyPictureBuffers();
  Keyboard().Reset();
  Mouse().Reset();
  Tones().Reset();
  RandomState = kRandomStartState;
}

Host& CurrentHost() {
  return *g_host;
}
