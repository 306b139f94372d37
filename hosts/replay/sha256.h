// SHA-256 (FIPS 180-4), for naming a recording by its canonical bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

std::array<uint8_t, 32> Sha256(const uint8_t* data, size_t size);
// The digest as 64 lowercase hexadecimal digits.
std::string Sha256Hex(const uint8_t* data, size_t size);
