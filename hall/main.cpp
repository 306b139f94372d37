// zaphive-hall: a hall of fame that lists only games it has replayed itself.
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "hall/hall_api.h"
#include "hall/hall_options.h"
#include "hall/limits/child_limits.h"
#include "hall/listen_backlog.h"
#include "hall/store.h"
#include "hall/verifier.h"

namespace {

std::string ThisProgram() {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

// The first of the paths that exists, or the last.
std::string FirstThere(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    if (std::filesystem::exists(path)) return path;
  }
  return paths.back();
}

// Beside this program in a build folder; installed, the game's verifier and pictures.
VerifierSetup MakeVerifierSetup(const HallOptions& o, const std::string& self) {
  VerifierSetup setup;
  const std::string beside = std::filesystem::path(self).parent_path().string();
  setup.verifier =
      !o.verifier.empty()
          ? o.verifier
          : FirstThere({beside + "/zaphive-verify", beside + "/../libexec/zaphive/zaphive-verify"});
  setup.helper = FirstThere(
      {beside + "/zaphive-hall-limits", beside + "/../libexec/zaphive-hall/zaphive-hall-limits"});
  setup.pictures = !o.pictures.empty() ? o.pictures
                   : !o.page.empty()
                       ? o.page
                       : FirstThere({beside + "/AIM.TNT", beside + "/../share/zaphive/AIM.TNT"});
  if (o.pictures.empty() && o.page.empty())
    setup.pictures = std::filesystem::path(setup.pictures).parent_path().string();
  const char* tmp = std::getenv("TMPDIR");
  setup.scratch_root = !o.scratch.empty() ? o.scratch : tmp && *tmp ? tmp : "/tmp";
  setup.deadline_seconds = o.verify_seconds;
  setup.limits.cpu_seconds = o.verify_cpu_seconds;
  setup.limits.address_space_bytes = o.verify_memory_mib << 20;
  setup.limits.nice = o.verify_nice;
  setup.limits.processes = o.verify_processes;
  UnprivilegedUser(&setup.limits.uid, &setup.limits.gid);
  return setup;
}

// SIGINT and SIGTERM stop the server between requests: a thread waits for them, blocked in all
// the others.
void StopOnSignals(httplib::Server* server) {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread([server, signals] {
    int which = 0;
    sigwait(&signals, &which);
    server->stop();
  }).detach();
}

// Errors httplib answers itself (a body past the size limit) get a JSON reason like ours.
httplib::Server::HandlerResponse ReasonForEmptyError(const httplib::Request&,
                                                     httplib::Response& res) {
  if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
  const char* why = res.status == 413   ? "the recording is larger than this hall takes"
                    : res.status == 404 ? "no such page"
                                        : "refused";
  res.set_content(std::string("{\"error\":\"") + why + "\"}", "application/json");
  return httplib::Server::HandlerResponse::Handled;
}

// The bound port, or -1 when it cannot listen.
int Bind(httplib::Server& server, const HallOptions& o) {
  if (o.port == 0) return server.bind_to_any_port(o.host);
  return server.bind_to_port(o.host, o.port) ? o.port : -1;
}

void PrintAddress(const HallOptions& o, int port, const std::string& database) {
  const bool six = o.host.find(':') != std::string::npos;
  // A PostgreSQL address may hold a password: only the kind is told.
  const std::string kept = database.rfind("sqlite:", 0) == 0 ? database : "PostgreSQL";
  std::printf("zaphive-hall: serving http://%s%s%s:%d/ with %s\n", six ? "[" : "", o.host.c_str(),
              six ? "]" : "", port, kept.c_str());
  std::fflush(stdout);
}

int Serve(const HallOptions& o, const Verifier& verifier, Store* store,
          const std::string& database) {
  const int workers =
      o.workers > 0 ? o.workers : static_cast<int>(std::thread::hardware_concurrency());
  VerifyQueue queue([&verifier](const std::string& r) { return verifier.Verify(r); }, workers,
                    static_cast<size_t>(o.queue > 0 ? o.queue : 4 * workers));
  RateLimit rate(o.rate_per_minute);
  ListCache lists(std::chrono::milliseconds(o.list_cache_ms));
  httplib::Server server;
  // cpp-httplib serves a connection a thread: the pool is the connections served at once.
  server.new_task_queue = [threads = o.http_threads] { return new httplib::ThreadPool(threads); };
  // A client that keeps its connection keeps its thread: it may ask again and again.
  server.set_keep_alive_max_count(1000);
  server.set_payload_max_length(static_cast<size_t>(o.max_bytes));
  server.set_error_handler(httplib::Server::HandlerWithResponse(ReasonForEmptyError));
  InstallHallApi(&server, {store, &queue, &rate, &lists, o.page, o.trusted_proxy});
  const int port = Bind(server, o);
  if (port < 0) {
    std::fprintf(stderr, "zaphive-hall: cannot listen on %s:%d\n", o.host.c_str(), o.port);
    return 1;
  }
  if (!WidenListenBacklog(port))
    std::fprintf(stderr, "zaphive-hall: the listening queue stays at cpp-httplib's 5\n");
  StopOnSignals(&server);
  PrintAddress(o, port, database);
  return server.listen_after_bind() ? 0 : 1;
}

int Start(const HallOptions& o) {
  const Verifier verifier(MakeVerifierSetup(o, ThisProgram()));
  if (!verifier.Problem().empty()) {
    std::fprintf(stderr, "zaphive-hall: %s\n", verifier.Problem().c_str());
    return 1;
  }
  std::string problem, database = o.database.empty() ? DefaultDatabase(&problem) : o.database;
  auto store = database.empty() ? nullptr : OpenStore(database, o.connections, &problem);
  if (!store) {
    std::fprintf(stderr, "zaphive-hall: %s\n", problem.c_str());
    return 1;
  }
  return Serve(o, verifier, store.get(), database);
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  HallOptions options;
  const std::string problem = ParseHallOptions(argc, argv, &options);
  if (!problem.empty() || options.help) {
    if (!problem.empty()) std::fprintf(stderr, "zaphive-hall: %s\n", problem.c_str());
    std::fputs(kHallUsage, problem.empty() ? stdout : stderr);
    return problem.empty() ? 0 : 2;
  }
  return Start(options);
}
