// The game's nine pictures and their fixed sizes: a picture file does not carry its size.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct PictureSize {
  int width = 0;
  int height = 0;
};

struct NamedPicture {
  const char* name;
  PictureSize size;
};

inline constexpr NamedPicture kPictures[] = {
    {"AIM", {4, 4}},    {"BEE", {18, 13}},  {"BEE1", {18, 11}},
    {"BEE2", {15, 15}}, {"BEE3", {15, 15}}, {"POW", {15, 15}},
    {"GUY2", {35, 48}}, {"GUY3", {35, 33}}, {"STUNG", {317, 197}},
};

// Bytes of pixel rows a picture file holds for this size: four plane rows a pixel row.
constexpr int DataBytes(PictureSize s) {
  return 4 * s.height * ((s.width + 7) / 8);
}

// The size of a named picture, upper or lower case; nothing for an unknown name.
std::optional<PictureSize> SizeOfPicture(std::string_view name);

// "WxH" with both sides 1..65535; nothing when it is not that.
std::optional<PictureSize> ParseSize(std::string_view text);

// The names whose data length is exactly this, joined by spaces ("" when none).
std::string PicturesWithDataBytes(long length);
