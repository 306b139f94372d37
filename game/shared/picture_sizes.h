// The game's nine pictures in the order they load, each with its file and its fixed size: a
// picture file does not carry its size. Shared by the game's loader and the picture converter.
#pragma once

#include <string_view>

struct PictureSize {
  int width = 0;
  int height = 0;
};

struct NamedPicture {
  const char* name;
  const char* file;
  PictureSize size;
};

inline constexpr NamedPicture kPictures[] = {
    {"AIM", "AIM.TNT", {4, 4}},         {"BEE1", "BEE1.TNT", {18, 11}},
    {"BEE", "BEE.TNT", {18, 13}},       {"BEE2", "BEE2.TNT", {15, 15}},
    {"BEE3", "BEE3.TNT", {15, 15}},     {"POW", "POW.TNT", {15, 15}},
    {"GUY2", "GUY2.TNT", {35, 48}},     {"GUY3", "GUY3.TNT", {35, 33}},
    {"STUNG", "STUNG.TNT", {317, 197}},
};

// The picture of this exact upper-case name; a name not in the table does not compile.
consteval const NamedPicture& Picture(std::string_view name) {
  for (const NamedPicture& p : kPictures) {
    if (name == p.name) return p;
  }
  throw "no such picture";
}

// Bytes of pixel rows a picture file holds for this size: four plane rows a pixel row.
constexpr int DataBytes(PictureSize s) {
  return 4 * s.height * ((s.width + 7) / 8);
}
