/*
 * Works out where the player's files live, then turns that place into the working directory.
 * PlayerFolderPath touches no files; EnterPlayerFolder makes the folder, links the pictures and
 * changes directory last, because relative arguments are resolved against the starting directory.
 * An empty string means no place from the first but success from the second.
 */
#include "app/player_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string PlayerFolderPath(const char* xdg_data_home, const char* home) {
  if (xdg_data_home != nullptr && xdg_data_home[0] == '/') {
    return (fs::path(xdg_data_home) / "zaphive").string();
  }
  std::string base = home != nullptr ? home : "";
  if (base.empty() || base[0] != '/') {
    // A session without HOME still has an account.
    const passwd* account = getpwuid(getuid());
    base = account != nullptr && account->pw_dir != nullptr ? account->pw_dir : "";
  }
  if (base.empty() || base[0] != '/') return "";
  return (fs::path(base) / ".local/share/zaphive").string();
}

std::string EnterPlayerFolder(const std::string& folder, const std::string& pictures) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return "cannot make the folder " + folder + ": " + error.message();
  const fs::path shipped = fs::weakly_canonical(fs::absolute(pictures, error), error);
  // A missing picture folder leaves the links out; the game then reports the missing picture.
  for (const fs::directory_entry& entry : fs::directory_iterator(shipped, error)) {
    if (entry.path().extension() != ".TNT") continue;
    const fs::path link = fs::path(folder) / entry.path().filename();
    // The link itself is examined, not its target, so a dangling link is still recognised and
    // renewed.
    const fs::file_status status = fs::symlink_status(link, error);
    if (fs::is_symlink(status)) {
      if (fs::read_symlink(link, error) == entry.path()) continue;
      // A failed removal needs no check here: the name stays taken, so create_symlink fails and
      // reports it.
      fs::remove(link, error);
    } else if (fs::exists(status)) {
      continue;
    }
    fs::create_symlink(entry.path(), link, error);
    if (error) return "cannot link " + link.string() + ": " + error.message();
  }
  if (chdir(folder.c_str()) != 0) {
    return "cannot enter the folder " + folder + ": " +
           std::error_code(errno, std::generic_category()).message();
  }
  return "";
}
