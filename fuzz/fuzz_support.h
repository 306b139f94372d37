// What every fuzz target shares: a private folder to put its input in as a file, and a check
// that turns a broken promise into a crash libFuzzer keeps.
#pragma once

#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// Aborts with the failed condition, so the input is saved as a finding. The message goes
// through the sanitizers' report channel, which stays open when -close_fd_mask closes stderr.
#define FUZZ_CHECK(condition)                                                         \
  do {                                                                                \
    if (!(condition)) {                                                               \
      __sanitizer_report_error_summary("zaphive fuzz check failed: " __FILE__         \
                                       ":" FUZZ_LINE_TEXT(__LINE__) ": " #condition); \
      std::abort();                                                                   \
    }                                                                                 \
  } while (0)
#define FUZZ_LINE_TEXT(line) FUZZ_LINE_TEXT_(line)
#define FUZZ_LINE_TEXT_(line) #line

// Makes a fresh folder of its own (in /dev/shm when there is one, so the disk is spared) and
// enters it: the game's files are looked up in the current directory.
// The folder goes when the run ends normally; a crash leaves it for a look.
inline void EnterPrivateFolder(const char* target) {
  static std::string folder;
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
  folder = std::string(base ? base : "/tmp") + "/zaphive-fuzz-" + target + "-XXXXXX";
  if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0) {
    std::perror("zaphive fuzz: private folder");
    std::abort();
  }
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
}

// Replaces the file with exactly these bytes.
inline void WriteWholeFile(const char* name, const uint8_t* data, std::size_t size) {
  const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  FUZZ_CHECK(fd >= 0);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, data + done, size - done);
    FUZZ_CHECK(n > 0);
    done += static_cast<std::size_t>(n);
  }
  close(fd);
}
