/*
 * Turns the command line into a HallOptions through a table that pairs each option's name with a
 * closure over the field it fills. Every option but --help takes the next argument as its value,
 * which its closure checks. The first bad argument ends the parse with a message, and fields set
 * by earlier ones stay changed. DefaultDatabase stands apart: it picks a folder from the
 * environment, makes it and returns a sqlite: address.
 */
#include "hall/hall_options.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <system_error>

const char kHallUsage[] =
    "usage: zaphive-hall [--listen HOST:PORT] [--database sqlite:PATH|postgresql://...]\n"
    "                    [--page DIR] [--pictures DIR] [--verifier PATH] [--scratch DIR]\n"
    "                    [--workers N] [--queue N] [--http-threads N] [--connections N]\n"
    "                    [--max-bytes N] [--rate N] [--trusted-proxy ADDRESS]\n"
    "                    [--verify-seconds S] [--verify-cpu-seconds S] [--verify-memory MIB]\n"
    "                    [--verify-nice N] [--verify-processes N] [--list-cache-ms MS]\n";

namespace {

bool Number(const char* text, int64_t low, int64_t high, int64_t* out) {
  char* end = nullptr;
  // strtoll reports overflow through errno and never clears it, so an old error would reject a
  // good number.
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  // Text without digits leaves end at text, and "12x" leaves it at the x; both fail with *out
  // untouched.
  if (errno != 0 || end == text || *end != '\0' || value < low || value > high) return false;
  *out = value;
  return true;
}

bool Listen(const std::string& text, HallOptions* o) {
  // Splitting at the last colon lets "[::1]:8080" give port 8080 and, once its brackets are off,
  // host "::1". Port 0 passes, and the server then binds any free port.
  const size_t colon = text.rfind(':');
  int64_t port = 0;
  if (colon == std::string::npos || !Number(text.c_str() + colon + 1, 0, 65535, &port))
    return false;
  o->host = text.substr(0, colon);
  if (o->host.size() > 2 && o->host.front() == '[' && o->host.back() == ']')
    o->host = o->host.substr(1, o->host.size() - 2);
  o->port = static_cast<int>(port);
  return !o->host.empty();
}

using Setter = std::function<bool(const char*)>;

std::map<std::string, Setter> Setters(HallOptions* o) {
  auto text = [](std::string* field) {
    return [field](const char* v) { return *field = v, !field->empty(); };
  };
  // The setter copies the field's pointer and the bounds, so the HallOptions must outlive the
  // table.
  auto number = [](auto* field, int64_t low, int64_t high) {
    return [=](const char* v) {
      int64_t n;
      if (!Number(v, low, high, &n)) return false;
      *field = static_cast<std::remove_reference_t<decltype(*field)>>(n);
      return true;
    };
  };
  // --workers and --queue start at 1, so the 0 that lets the server choose comes only from the
  // default. --verify-memory ends at 1 << 20 MiB, which becomes 2^40 bytes, well within int64_t.
  return {
      {"--listen", [o](const char* v) { return Listen(v, o); }},
      {"--database", text(&o->database)},
      {"--page", text(&o->page)},
      {"--pictures", text(&o->pictures)},
      {"--verifier", text(&o->verifier)},
      {"--scratch", text(&o->scratch)},
      {"--trusted-proxy", text(&o->trusted_proxy)},
      {"--workers", number(&o->workers, 1, 1024)},
      {"--queue", number(&o->queue, 1, 100000)},
      {"--http-threads", number(&o->http_threads, 4, 10000)},
      {"--connections", number(&o->connections, 1, 256)},
      {"--max-bytes", number(&o->max_bytes, 64, int64_t{64} << 20)},
      {"--rate", number(&o->rate_per_minute, 0, 1000000)},
      {"--verify-seconds", number(&o->verify_seconds, 1, 3600)},
      {"--verify-cpu-seconds", number(&o->verify_cpu_seconds, 1, 3600)},
      {"--verify-memory", number(&o->verify_memory_mib, 0, 1 << 20)},
      {"--verify-nice", number(&o->verify_nice, 0, 19)},
      {"--verify-processes", number(&o->verify_processes, 0, 100000)},
      {"--list-cache-ms", number(&o->list_cache_ms, 0, 60000)},
  };
}

}  // namespace

std::string ParseHallOptions(int argc, char** argv, HallOptions* options) {
  const std::map<std::string, Setter> setters = Setters(options);
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--help") {
      // Parsing goes on, so a bad argument after --help is still reported.
      options->help = true;
      continue;
    }
    const auto setter = setters.find(option);
    if (setter == setters.end()) return "unknown option " + option;
    if (i + 1 >= argc) return option + " needs a value";
    // The next argument is taken whatever it looks like: "--page --help" sets the page to
    // "--help".
    if (!setter->second(argv[++i])) return "not a value for " + option + ": " + argv[i];
  }
  return "";
}

std::string DefaultDatabase(std::string* problem) {
  std::filesystem::path folder;
  if (const char* state = std::getenv("STATE_DIRECTORY"); state && *state) {
    // systemd may name several, separated by colons: the first is ours.
    folder = std::string(state).substr(0, std::string(state).find(':'));
  } else if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
    folder = std::filesystem::path(data) / "zaphive-hall";
  } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
    folder = std::filesystem::path(home) / ".local/share/zaphive-hall";
  } else {
    *problem = "no $XDG_DATA_HOME or $HOME for the database: give --database";
    return "";
  }
  // A folder that already exists is no error here, so later starts pass too.
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    *problem = "cannot make " + folder.string() + ": " + error.message();
    return "";
  }
  return "sqlite:" + (folder / "hall.sqlite").string();
}
