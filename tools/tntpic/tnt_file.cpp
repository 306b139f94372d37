/*
 * Writes and reads picture files as a fixed header followed by the data. Both functions take the
 * words apart or together byte by byte, so the result does not depend on the machine's byte order.
 */
#include "tools/tntpic/tnt_file.h"

#include <fstream>
#include <iterator>

std::string WriteTnt(const std::string& path, const TntFile& file) {
  if (file.data.size() > 0xFFFF)
    return "data of " + std::to_string(file.data.size()) + " bytes does not fit a 16-bit length";
  const auto length = static_cast<uint16_t>(file.data.size());
  // Low byte first: segment 0x9000 is stored as 00 90.
  const uint8_t header[kTntHeaderBytes] = {
      file.tag,
      static_cast<uint8_t>(file.segment & 0xFF),
      static_cast<uint8_t>(file.segment >> 8),
      static_cast<uint8_t>(file.offset & 0xFF),
      static_cast<uint8_t>(file.offset >> 8),
      static_cast<uint8_t>(length & 0xFF),
      static_cast<uint8_t>(length >> 8),
  };
  // Opening truncates the file, so the length is checked before this and data that is too long
  // leaves an old file as it was.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return "cannot create " + path;
  out.write(reinterpret_cast<const char*>(header), kTntHeaderBytes);
  out.write(reinterpret_cast<const char*>(file.data.data()),
            static_cast<std::streamsize>(file.data.size()));
  // Closing flushes the buffered bytes, so a late write error shows only in the check after it.
  out.close();
  if (!out) return "cannot write " + path;
  return "";
}

std::string ReadTnt(const std::string& path, TntFile* file) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot open " + path;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (bytes.size() < kTntHeaderBytes) {
    return path + " is " + std::to_string(bytes.size()) + " bytes, shorter than the " +
           std::to_string(kTntHeaderBytes) + "-byte header";
  }
  file->tag = bytes[0];
  file->segment = static_cast<uint16_t>(bytes[1] | bytes[2] << 8);
  file->offset = static_cast<uint16_t>(bytes[3] | bytes[4] << 8);
  const std::size_t length = bytes[5] | bytes[6] << 8;
  // The header check above keeps this subtraction from wrapping below zero.
  if (bytes.size() - kTntHeaderBytes < length) {
    return path + " holds " + std::to_string(bytes.size() - kTntHeaderBytes) +
           " data bytes, fewer than its length " + std::to_string(length);
  }
  file->data.assign(bytes.begin() + kTntHeaderBytes,
                    bytes.begin() + kTntHeaderBytes + static_cast<std::ptrdiff_t>(length));
  return "";
}
