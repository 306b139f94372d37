/*
 * Gives a test a directory of its own and cleans it up afterwards, with helpers that read, write,
 * copy and list files. Construction and destruction mirror each other: path_ and old_ stay empty
 * until their step has succeeded, and the destructor undoes only what they record.
 */
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

TempDir::TempDir(Use use) {
  // mkdtemp replaces the X's in place, so the string must be writable and afterwards holds the
  // real name.
  std::string pattern = (std::filesystem::temp_directory_path() / "zaphive-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "mkdtemp failed for " << pattern;
    return;
  }
  path_ = pattern;
  if (use == kMakeCurrent) {
    // Saved before the change, since a nonempty old_ is what tells the destructor to go back.
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Step out of the directory before deleting it. The error_code overloads keep a failed cleanup
  // from throwing out of the destructor.
  if (!old_.empty()) std::filesystem::current_path(old_, ignored);
  if (path_.empty()) return;
  // Tests may have taken write permission away.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

int CopyPictures(const TempDir& dir) {
  int pictures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(ZAP_BINARY_DIR)) {
    if (entry.path().extension() != ".TNT") continue;
    // Without an overwrite option copy_file throws when the name already exists in the target.
    std::filesystem::copy_file(entry.path(), dir.Path() / entry.path().filename());
    ++pictures;
  }
  return pictures;
}

std::vector<std::string> EntryNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator promises no order, so sort to make lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}
