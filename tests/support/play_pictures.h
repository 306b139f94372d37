// Small pictures of our own for the play tests and the benchmark, drawn in code and written as
// picture files, so that a game can be played without the shipped pictures.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/picture_bytes.h"

namespace play {

// A picture as colour indexes 0..15, row by row.
struct Art {
  int w = 0, h = 0;
  std::vector<uint8_t> px;

  Art(int width, int height) : w(width), h(height), px(static_cast<std::size_t>(w) * h, 0) {}
  uint8_t& At(int x, int y) { return px[static_cast<std::size_t>(y) * w + x]; }
  uint8_t At(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }

  void Fill(int x0, int y0, int x1, int y1, uint8_t c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (x >= 0 && y >= 0 && x < w && y < h) At(x, y) = c;
  }
  // Filled ellipse in the box (x0,y0)-(x1,y1).
  void Oval(int x0, int y0, int x1, int y1, uint8_t c) {
    const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0;
    const double rx = (x1 - x0) / 2.0 + 0.5, ry = (y1 - y0) / 2.0 + 0.5;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const double dx = (x - cx) / rx, dy = (y - cy) / ry;
        if (dx * dx + dy * dy <= 1.0) Fill(x, y, x, y, c);
      }
  }
};

struct SceneOptions {
  bool frame = true;  // a brown border that no bee can cross
  bool man = true;    // the man standing in his box
};

inline Art SmallBee(bool wings_up) {
  Art a(15, 15);
  if (wings_up) {
    a.Oval(2, 1, 6, 5, 11);
    a.Oval(8, 1, 12, 5, 11);
  } else {
    a.Oval(0, 5, 4, 9, 11);
    a.Oval(10, 5, 14, 9, 11);
  }
  a.Oval(3, 5, 11, 12, 14);
  a.Fill(5, 5, 5, 12, 0);
  a.Fill(9, 5, 9, 12, 0);
  a.Fill(7, 13, 7, 14, 8);  // the sting
  return a;
}

inline Art LargeBee(int h) {
  Art a(18, h);
  a.Oval(3, 0, 14, 4, 15);
  a.Oval(1, h - 9, 16, h - 1, 14);
  a.Fill(6, h - 9, 6, h - 1, 0);
  a.Fill(11, h - 9, 11, h - 1, 0);
  return a;
}

// Every picture of the game, named by its file's base name.
inline std::map<std::string, Art> TestArt(const SceneOptions& options = {}) {
  std::map<std::string, Art> art;

  Art aim(4, 4);
  aim.Fill(0, 0, 3, 3, 15);
  aim.Fill(1, 1, 2, 2, 0);
  art.emplace("AIM", aim);

  art.emplace("BEE", LargeBee(13));
  art.emplace("BEE1", LargeBee(11));
  art.emplace("BEE2", SmallBee(true));
  art.emplace("BEE3", SmallBee(false));

  Art pow(15, 15);
  for (int k = 0; k < 15; ++k) {
    pow.Fill(k, 7, k, 7, 12);
    pow.Fill(7, k, 7, k, 12);
    pow.Fill(k, k, k, k, 14);
    pow.Fill(14 - k, k, 14 - k, k, 14);
  }
  art.emplace("POW", pow);

  Art stung_man(35, 48);
  stung_man.Oval(11, 0, 23, 12, 7);
  stung_man.Fill(14, 4, 15, 5, 4);
  stung_man.Fill(19, 4, 20, 5, 4);
  stung_man.Fill(13, 13, 21, 34, 12);
  stung_man.Fill(2, 14, 12, 16, 12);
  stung_man.Fill(22, 14, 32, 16, 12);
  stung_man.Fill(13, 35, 15, 47, 1);
  stung_man.Fill(19, 35, 21, 47, 1);
  art.emplace("GUY2", stung_man);

  Art fallen_man(35, 33);
  fallen_man.Oval(0, 20, 10, 30, 7);
  fallen_man.Fill(11, 22, 26, 28, 12);
  fallen_man.Fill(27, 23, 34, 24, 1);
  fallen_man.Fill(27, 26, 34, 27, 1);
  fallen_man.Fill(0, 31, 34, 32, 6);
  art.emplace("GUY3", fallen_man);

  Art scene(317, 197);
  if (options.frame) {
    scene.Fill(0, 0, 316, 7, 6);
    scene.Fill(0, 185, 316, 196, 6);
    scene.Fill(0, 0, 11, 196, 6);
    scene.Fill(300, 0, 316, 196, 6);
  }
  if (options.man) {
    scene.Oval(158, 134, 170, 146, 7);
    scene.Fill(157, 147, 171, 168, 13);
    scene.Fill(151, 148, 156, 150, 13);
    scene.Fill(172, 148, 177, 150, 13);
    scene.Fill(158, 169, 161, 186, 1);
    scene.Fill(167, 169, 170, 186, 1);
  }
  art.emplace("STUNG", scene);
  return art;
}

// Writes the nine picture files into the current directory.
inline bool WriteTestPictures(const SceneOptions& options = {}) {
  for (const auto& [name, picture] : TestArt(options)) {
    const std::vector<uint8_t> bytes =
        PictureFileBytes(PlanarRows(picture.px, picture.w, picture.h));
    std::ofstream out(name + ".TNT", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  return true;
}

}  // namespace play
