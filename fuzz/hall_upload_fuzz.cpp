// The hall's upload path end to end: any bytes POSTed to /api/games of a real server (in this
// process, on a free port, with a SQLite file) are verified by the real zaphive-verify in a
// limited child and answered 201, 409 or a 4xx; never a 5xx, a hang or a crash.
#include <httplib.h>

#include <cstring>
#include <memory>
#include <thread>

#include "fuzz/fuzz_support.h"
#include "hall/hall_api.h"
#include "hall/limits/child_limits.h"
#include "hall/verifier.h"

namespace {

struct Hall {
  std::unique_ptr<Verifier> verifier;
  std::unique_ptr<Store> store;
  std::unique_ptr<VerifyQueue> queue;
  std::unique_ptr<RateLimit> rate;
  ListCache lists{std::chrono::milliseconds(0)};
  httplib::Server server;
  int port = 0;
};

Hall* StartHall() {
  EnterPrivateFolder("hall_upload");
  auto* hall = new Hall;
  VerifierSetup setup;
  setup.verifier = ZAP_BINARY_DIR "/zaphive-verify";
  setup.helper = ZAP_BINARY_DIR "/zaphive-hall-limits";
  setup.pictures = ZAP_BINARY_DIR;
  setup.scratch_root = ".";
  // The sanitized verifier reserves terabytes of address space and checks leaks in a thread.
  setup.limits.address_space_bytes = 0;
  setup.limits.processes = 100000;
  UnprivilegedUser(&setup.limits.uid, &setup.limits.gid);
  hall->verifier = std::make_unique<Verifier>(setup);
  FUZZ_CHECK(hall->verifier->Problem().empty());
  std::string problem;
  hall->store = OpenStore("sqlite:hall.sqlite", 2, &problem);
  FUZZ_CHECK(hall->store != nullptr);
  const Verifier* verifier = hall->verifier.get();
  hall->queue = std::make_unique<VerifyQueue>(
      [verifier](const std::string& r) { return verifier->Verify(r); }, 1, 4);
  hall->rate = std::make_unique<RateLimit>(0);
  hall->server.set_payload_max_length(1 << 20);
  InstallHallApi(&hall->server,
                 {hall->store.get(), hall->queue.get(), hall->rate.get(), &hall->lists, "", ""});
  hall->port = hall->server.bind_to_any_port("127.0.0.1");
  FUZZ_CHECK(hall->port > 0);
  std::thread([hall] { hall->server.listen_after_bind(); }).detach();
  return hall;
}

Hall* hall = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  hall = StartHall();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  httplib::Client client("127.0.0.1", hall->port);
  client.set_read_timeout(60, 0);
  auto answer = client.Post("/api/games", reinterpret_cast<const char*>(data), size,
                            "application/octet-stream");
  FUZZ_CHECK(answer);
  FUZZ_CHECK(answer->status == 201 || answer->status == 409 ||
             (answer->status >= 400 && answer->status < 500));
  return 0;
}
