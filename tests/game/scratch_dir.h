// A fresh temporary directory made the current one for the length of a test, so that
// BEEHIGH.SCR lands there and parallel tests never meet.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zaphive-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::current_path(old_, ignored);
    // Tests may have taken write permission away.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path old_;
};

inline std::vector<uint8_t> ReadFileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFileBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The 18 bytes of a record: the name padded with spaces to 16, the score low byte first.
inline std::vector<uint8_t> RecordBytes(const std::string& name, int16_t score) {
  std::vector<uint8_t> bytes(18, ' ');
  for (std::size_t i = 0; i < name.size() && i < 16; ++i) bytes[i] = static_cast<uint8_t>(name[i]);
  bytes[16] = static_cast<uint8_t>(static_cast<uint16_t>(score) & 0xFF);
  bytes[17] = static_cast<uint8_t>(static_cast<uint16_t>(score) >> 8);
  return bytes;
}
