// The server's command line: where it listens and keeps its entries, and its limits.
#pragma once

#include <cstdint>
#include <string>

struct HallOptions {
  std::string host = "127.0.0.1";
  int port = 8080;
  std::string database;       // sqlite:PATH or postgresql://...; empty: the default file
  std::string page;           // the web build's page folder, served beside the hall
  std::string pictures;       // the nine pictures; empty: the page folder's
  std::string verifier;       // zaphive-verify; empty: beside this program
  std::string scratch;        // where verifying folders are made; empty: $TMPDIR or /tmp
  std::string trusted_proxy;  // the one peer whose X-Forwarded-For names the client
  int workers = 0;            // verifying threads; 0: one a processor
  int queue = 0;              // recordings waiting beyond those being verified; 0: 4 a worker
  int http_threads = 256;
  int connections = 8;  // database connections
  int64_t max_bytes = int64_t{1} << 20;
  int rate_per_minute = 30;
  double verify_seconds = 20;
  int64_t verify_cpu_seconds = 10;
  int64_t verify_memory_mib = 512;  // 0: no bound on address space
  int verify_nice = 10;
  int64_t verify_processes = 0;  // new processes or threads a verifier may start
  int list_cache_ms = 1000;      // how long a ranked list is answered from memory
  bool help = false;
};

// "" or what is wrong with the command line.
std::string ParseHallOptions(int argc, char** argv, HallOptions* options);
// The default database: hall.sqlite in $STATE_DIRECTORY (a systemd service's), else in
// $XDG_DATA_HOME/zaphive-hall (~/.local/share/zaphive-hall), made when missing.
std::string DefaultDatabase(std::string* problem);
extern const char kHallUsage[];
