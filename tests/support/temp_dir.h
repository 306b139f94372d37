// Files for tests: a fresh temporary directory, removed with everything in it at the end, and
// whole files read and written as bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class TempDir {
 public:
  // kMakeCurrent makes it the current directory until destruction, so that files the game
  // opens by bare name (pictures, BEEHIGH.SCR) land there and parallel tests never meet.
  enum Use { kAside, kMakeCurrent };

  explicit TempDir(Use use = kAside);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // "" when the directory could not be made (the test has failed already).
  const std::string& Path() const { return path_; }
  // The path of a file inside it.
  std::string In(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  std::filesystem::path old_;
};

// Copies the nine pictures the build made into the directory; how many it copied.
int CopyPictures(const TempDir& dir);
// The names of the directory's entries, sorted: to see that nothing was left beside a file.
std::vector<std::string> EntryNames(const std::string& folder);

// The whole file; empty when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
// Replaces the file with exactly these bytes; false when that failed.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// A text's bytes, to write into a file or to compare with one.
inline std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}
