#include "program/player_folder.h"

#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "program/xdg_folder.h"

namespace fs = std::filesystem;

std::string PlayerFolderPath(const char* xdg_data_home, const char* home) {
  const std::string folder = XdgFolder(xdg_data_home, home, ".local/share");
  return folder.empty() ? "" : (fs::path(folder) / "zaphive").string();
}

namespace {

// Makes `link` lead to `target`, unless it already does or is a file of the player's own. A new
// link takes its name in one step, so a second start at the same moment never finds the name
// missing or half made.
std::string PlaceLink(const fs::path& target, const fs::path& link) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(link, error);
  if (fs::is_symlink(status) && fs::read_symlink(link, error) == target) return "";
  if (fs::exists(status) && !fs::is_symlink(status)) return "";
  std::string name = ".";
  name.append(link.filename().string()).append(".").append(std::to_string(getpid()));
  const fs::path fresh = link.parent_path() / name;
  fs::remove(fresh, error);
  fs::create_symlink(target, fresh, error);
  if (!error) fs::rename(fresh, link, error);
  if (!error) return "";
  std::error_code ignored;
  fs::remove(fresh, ignored);
  return "cannot link " + link.string() + ": " + error.message();
}

// Links every .TNT picture of `pictures` into `folder`. A missing picture folder leaves the links
// out; the game then reports the missing picture.
std::string LinkPictures(const fs::path& folder, const std::string& pictures) {
  std::error_code error;
  const fs::path shipped = fs::weakly_canonical(fs::absolute(pictures, error), error);
  for (const fs::directory_entry& entry : fs::directory_iterator(shipped, error)) {
    if (entry.path().extension() != ".TNT") continue;
    const std::string problem = PlaceLink(entry.path(), folder / entry.path().filename());
    if (!problem.empty()) return problem;
  }
  return "";
}

std::string Enter(const std::string& folder) {
  if (chdir(folder.c_str()) != 0) {
    return "cannot enter the folder " + folder + ": " +
           std::error_code(errno, std::generic_category()).message();
  }
  return "";
}

// Copies into `scratch` what the game reads from the player's folder: the record, and every file
// it might take for a picture (links to the shipped ones and the player's own) as a link.
std::string CopyPlayersFiles(const fs::path& folder, const fs::path& scratch) {
  std::error_code error;
  // No folder yet: nothing of the player's to copy.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    std::error_code entry_error;
    if (!entry.is_regular_file(entry_error)) continue;
    const fs::path copy = scratch / entry.path().filename();
    if (strcasecmp(entry.path().filename().c_str(), "BEEHIGH.SCR") == 0) {
      fs::copy_file(entry.path(), copy, fs::copy_options::overwrite_existing, entry_error);
    } else {
      const fs::path real = fs::canonical(entry.path(), entry_error);
      fs::remove(copy, entry_error);
      if (!entry_error) fs::create_symlink(real, copy, entry_error);
    }
    if (entry_error) return "cannot copy " + entry.path().string() + ": " + entry_error.message();
  }
  return "";
}

}  // namespace

std::string EnterPlayerFolder(const std::string& folder, const std::string& pictures) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return "cannot make the folder " + folder + ": " + error.message();
  if (std::string problem = LinkPictures(folder, pictures); !problem.empty()) return problem;
  return Enter(folder);
}

std::string EnterScratchFolder(const std::string& folder, const std::string& pictures,
                               std::string* scratch) {
  std::error_code error;
  std::string made = (fs::temp_directory_path(error) / "zaphive-replay-XXXXXX").string();
  if (error || mkdtemp(made.data()) == nullptr) {
    return "cannot make a folder for the replay: " +
           (error ? error : std::error_code(errno, std::generic_category())).message();
  }
  *scratch = made;
  if (std::string problem = LinkPictures(made, pictures); !problem.empty()) return problem;
  if (!folder.empty()) {
    if (std::string problem = CopyPlayersFiles(folder, made); !problem.empty()) return problem;
  }
  return Enter(made);
}

void RemoveScratchFolder(const std::string& scratch) {
  std::error_code ignored;
  if (!scratch.empty()) fs::remove_all(scratch, ignored);
}
