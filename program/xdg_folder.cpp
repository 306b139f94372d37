#include "program/xdg_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <filesystem>

std::string XdgFolder(const char* xdg_home, const char* home, const char* under_home) {
  // A relative one is to be ignored.
  if (xdg_home != nullptr && xdg_home[0] == '/') return xdg_home;
  std::string base = home != nullptr ? home : "";
  if (base.empty() || base[0] != '/') {
    // A session without HOME still has an account.
    const passwd* account = getpwuid(getuid());
    base = account != nullptr && account->pw_dir != nullptr ? account->pw_dir : "";
  }
  if (base.empty() || base[0] != '/') return "";
  return (std::filesystem::path(base) / under_home).string();
}
