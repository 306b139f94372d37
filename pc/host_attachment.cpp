/*
 * Keeps a plain pointer to the attached host and never owns it, so a host must outlive every later
 * CurrentHost call.
 */
#include "pc/host_attachment.h"

namespace {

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

Host& CurrentHost() {
  return *g_host;
}

void AttachHost(Host& host) {
  g_host = &host;
}
