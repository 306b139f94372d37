// hall_bench [--postgres URL] [--runs N] [--verify-nice N]: the hall beside its floor, in one run.
//   verified games a second with 1, 4 and all cores: the server (zaphive-hall --workers C, sent
//   every recording by 2C clients) against the floor, one `zaphive --replay F --headless` per
//   recording in a scratch folder, one after another on each of C threads;
//   GET /api/hall latency (median, p99) with 200 clients at once while games are sent, and the
//   server's peak memory, on SQLite and (given --postgres) on PostgreSQL.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/hall/hall_games.h"
#include "tests/hall/hall_server.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// One `zaphive --replay F --headless` in a fresh folder with the pictures.
void ReplayOnce(const std::string& recording, const std::string& root, int n) {
  // The caller gives each replay its own n, so replays running at once never share a folder.
  const std::string folder = root + "/floor" + std::to_string(n);
  fs::create_directories(folder);
  for (const auto& e : fs::directory_iterator(ZAP_BINARY_DIR)) {
    if (e.path().extension() == ".TNT") fs::create_symlink(e.path(), folder / e.path().filename());
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The directory is changed in the child only; this process has one working directory for all its
  // threads.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // argv wants writable characters, so the arguments live in local strings that outlast the spawn.
  std::string program = ZAP_BINARY_DIR "/zaphive", replay = "--replay", headless = "--headless";
  std::string file = recording;
  char* argv[] = {program.data(), replay.data(), file.data(), headless.data(), nullptr};
  char* env[] = {nullptr};
  pid_t pid;
  // Waiting here holds each calling thread to one running game and lets the folder be removed only
  // after its process has ended.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, env) == 0) waitpid(pid, nullptr, 0);
  posix_spawn_file_actions_destroy(&actions);
  fs::remove_all(folder);
}

// Replays files.size() * rounds games on `cores` threads and returns games per second. The time
// includes making the folder, starting the process and cleaning up, as these are part of each
// replay.
double FloorRate(const std::vector<std::string>& files, int cores, int rounds) {
  const TempDir root;
  std::atomic<int> next{0};
  const int total = static_cast<int>(files.size()) * rounds;
  const auto start = Clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < cores; ++c) {
    threads.emplace_back([&] {
      // The shared counter hands out every number once, and a thread stops at the first one past
      // the end. With 32 files and 2 rounds, number 40 replays file 8.
      for (int i; (i = next++) < total;) ReplayOnce(files[i % files.size()], root.Path(), i);
    });
  }
  for (auto& t : threads) t.join();
  return total / Seconds(start);
}

// The verifiers' priority below the server's, as --verify-nice takes it.
std::string verify_nice = "10";

// The same count of games as FloorRate, but sent to one server by twice as many clients as it has
// workers. The clock starts once the server is up, so its start is not timed; 0 means it has no
// port.
double ServerRate(const std::string& database, const std::vector<PlayedGame>& games, int cores,
                  int rounds) {
  HallServer server(database, TestOptions({"--workers", std::to_string(cores), "--queue", "100000",
                                           "--verify-nice", verify_nice}));
  if (server.Port() == 0) return 0;
  std::atomic<int> next{0}, failed{0};
  const int total = static_cast<int>(games.size()) * rounds;
  const auto start = Clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < 2 * cores; ++c) {
    threads.emplace_back([&] {
      auto client = server.Client();
      for (int i; (i = next++) < total;) {
        auto answer = SendGame(client, games[i % games.size()].recording);
        // There are at least two rounds, so every recording is sent again; the conflict answer 409
        // therefore counts as answered, like 201.
        if (!answer || (answer->status != 201 && answer->status != 409)) ++failed;
      }
    });
  }
  for (auto& t : threads) t.join();
  const double rate = total / Seconds(start);
  if (failed > 0) std::fprintf(stderr, "%d sends failed\n", failed.load());
  return rate;
}

// Reads the peak resident size from Linux's /proc. For "VmHWM:   20480 kB" the text after the
// six-character label goes to stol, which skips the blanks and stops at the unit, giving 20480.
// Without such a line the result is -1.
long PeakKib(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

struct Latency {
  double median_ms = 0, p99_ms = 0;
  long peak_kib = 0;
  int requests = 0;
};

// 200 clients asking for the hall for `seconds` while four send games.
Latency ListLatency(const std::string& database, const std::vector<PlayedGame>& games,
                    double seconds) {
  HallServer server(database, TestOptions({"--workers", "4"}));
  Latency result;
  if (server.Port() == 0) return result;
  // Every game is sent once before the clock matters, so the list requests do not start on an
  // empty hall.
  for (const PlayedGame& g : games) {
    auto client = server.Client();
    SendGame(client, g.recording);
  }
  std::mutex mutex;
  std::vector<double> times;
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int c = 0; c < 4; ++c) {
    threads.emplace_back([&, c] {
      auto client = server.Client();
      // The four senders take interleaved games: sender 1 sends 1, 5, 9 and so on, and with 32
      // games comes back to 1 after 29.
      for (int i = c; !stop; i += 4) SendGame(client, games[i % games.size()].recording);
    });
  }
  for (int c = 0; c < 200; ++c) {
    threads.emplace_back([&] {
      auto client = server.Client();
      // Each client keeps its own times and merges them once at the end, so waiting for the lock
      // never enters a measurement.
      std::vector<double> mine;
      while (!stop) {
        const auto start = Clock::now();
        auto answer = client.Get("/api/hall?limit=50");
        if (answer && answer->status == 200) mine.push_back(Seconds(start) * 1000);
      }
      const std::lock_guard lock(mutex);
      times.insert(times.end(), mine.begin(), mine.end());
    });
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  // Read before the clients are stopped, while the server is still running and under load.
  result.peak_kib = PeakKib(server.Pid());
  stop = true;
  for (auto& t : threads) t.join();
  std::sort(times.begin(), times.end());
  result.requests = static_cast<int>(times.size());
  if (!times.empty()) {
    result.median_ms = times[times.size() / 2];
    // The index stays below the size for any non-empty list: 1000 times give index 990, a single
    // time gives 0.
    result.p99_ms = times[times.size() * 99 / 100];
  }
  return result;
}

// Takes its own copy to sort, so the caller's order is kept. The list must not be empty; with an
// even count the median is the upper of the middle two.
void MinMedMax(const char* what, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::printf("%-44s min %8.2f  median %8.2f  max %8.2f\n", what, v.front(), v[v.size() / 2],
              v.back());
}

}  // namespace

int main(int argc, char** argv) {
  std::string postgres;
  int runs = 3;
  // Options are read as pairs of name and value, so a last name without a value is ignored, as is
  // an unknown name.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--postgres") postgres = argv[i + 1];
    if (std::string(argv[i]) == "--runs") runs = std::stoi(argv[i + 1]);
    if (std::string(argv[i]) == "--verify-nice") verify_nice = argv[i + 1];
  }
  std::vector<PlayedGame> games;
  const TempDir files_dir;
  std::vector<std::string> files;
  // The games are played once, before any timing, and kept in two forms: bytes for the server and
  // files for the replays.
  for (int i = 0; i < 32; ++i) {
    games.push_back(PlayAndRecord({1 + i % 3, "Bench" + std::to_string(i), {}}));
    files.push_back(files_dir.In("g" + std::to_string(i) + ".zaprec"));
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // replay opens it.
    std::ofstream(files.back(), std::ios::binary) << games.back().recording;
  }
  const int all = static_cast<int>(std::thread::hardware_concurrency());
  for (const int cores : {1, 4, all}) {
    std::vector<double> floor, served, ratio;
    for (int r = 0; r < runs; ++r) {
      const TempDir db;
      // Rounds grow with the cores so that the threads stay busy: 4 cores get 2 rounds, 64 games,
      // and 16 cores get 8 rounds, 256 games.
      floor.push_back(FloorRate(files, cores, std::max(2, cores / 2)));
      served.push_back(
          ServerRate("sqlite:" + db.In("h.sqlite"), games, cores, std::max(2, cores / 2)));
      // Floor and server run back to back, so each ratio compares two neighbouring measurements.
      // It is taken from the whole rates, before the lambdas below divide those lists in place by
      // the cores.
      ratio.push_back(served.back() / floor.back());
    }
    const std::string c = std::to_string(cores) + " cores: ";
    MinMedMax((c + "floor games/s per core").c_str(), [&] {
      for (double& f : floor) f /= cores;
      return floor;
    }());
    MinMedMax((c + "server games/s per core").c_str(), [&] {
      for (double& s : served) s /= cores;
      return served;
    }());
    MinMedMax((c + "server / floor").c_str(), ratio);
  }
  // An empty URL stands for a new SQLite file in each run; a given PostgreSQL URL is used for all
  // its runs.
  std::vector<std::pair<std::string, std::string>> databases = {{"SQLite", ""}};
  if (!postgres.empty()) databases.push_back({"PostgreSQL", postgres});
  for (const auto& [name, url] : databases) {
    std::vector<double> median, p99, peak;
    for (int r = 0; r < runs; ++r) {
      const TempDir db;
      const Latency l = ListLatency(url.empty() ? "sqlite:" + db.In("h.sqlite") : url, games, 5);
      median.push_back(l.median_ms);
      p99.push_back(l.p99_ms);
      peak.push_back(l.peak_kib / 1024.0);
      std::printf("%s run %d: %d list requests\n", name.c_str(), r + 1, l.requests);
    }
    MinMedMax((name + ": GET /api/hall median ms, 200 clients").c_str(), median);
    MinMedMax((name + ": GET /api/hall p99 ms, 200 clients").c_str(), p99);
    MinMedMax((name + ": server peak memory MiB").c_str(), peak);
  }
  return 0;
}
