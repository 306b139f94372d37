// What the browser tests compare the page with, made by the native side: screens as PGM files of
// colour indexes (grey levels 0..15), the simulated host's own fatal report, the text of a
// screen's rows and the tones of a captured sound.
//
//   web_screens png IN.png OUT.pgm          a PNG of RGBI colours only (a golden, a
//                                           --final-screen, a part of a page's screenshot)
//   web_screens window IN.png OUT.pgm       the 320x200 screen in a screenshot of the desktop's
//                                           window, read at every pixel's centre
//   web_screens text IN.pgm                 every text row of the screen, one a line
//   web_screens fatal PAGE PICTURE OUT.pgm  the screen the program ends on when PICTURE is
//                                           missing from PAGE's pictures, on the simulated host
//                                           with a player who reads the report and hits a key
//   web_screens tones IN.f32 RATE AMPLITUDE the tones of mono float samples: one
//                                           "start end hertz cut" line each, start and end in
//                                           seconds, cut 1 where a dropout cut the tone, hertz 0
//                                           for a part too short to read
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "game/flow/game.h"
#include "hosts/sim/sim_host.h"
#include "pc/screen.h"
#include "tests/support/screen_text.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tone_analysis.h"
#include "tools/png/indexed_png.h"

namespace {

bool WritePgm(const std::string& path, int width, int height, const uint8_t* pixels) {
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << width << " " << height << "\n15\n";
  out.write(reinterpret_cast<const char*>(pixels), static_cast<std::streamsize>(width) * height);
  return static_cast<bool>(out);
}

bool ReadPgm(const std::string& path, IndexedImage* image) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int max = 0;
  in >> magic >> image->width >> image->height >> max;
  in.get();
  if (magic != "P5" || image->width <= 0 || image->height <= 0 || max > 255) return false;
  image->pixels.resize(static_cast<size_t>(image->width) * image->height);
  in.read(reinterpret_cast<char*>(image->pixels.data()),
          static_cast<std::streamsize>(image->pixels.size()));
  return static_cast<bool>(in);
}

int PngToPgm(const std::string& in, const std::string& out) {
  IndexedImage image;
  if (const std::string error = ReadIndexedPng(in, &image); !error.empty()) {
    std::fprintf(stderr, "web_screens: %s\n", error.c_str());
    return 1;
  }
  return WritePgm(out, image.width, image.height, image.pixels.data()) ? 0 : 1;
}

int WindowToPgm(const std::string& in, const std::string& out) {
  IndexedImage image;
  if (const std::string error = ReadIndexedPng(in, &image, /*nearest=*/true); !error.empty()) {
    std::fprintf(stderr, "web_screens: %s\n", error.c_str());
    return 1;
  }
  std::vector<uint8_t> screen(320 * 200);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int wx = (2 * x + 1) * image.width / 640, wy = (2 * y + 1) * image.height / 400;
      screen[y * 320 + x] = image.pixels[static_cast<size_t>(wy) * image.width + wx];
    }
  }
  return WritePgm(out, 320, 200, screen.data()) ? 0 : 1;
}

int Text(const std::string& in) {
  IndexedImage image;
  if (!ReadPgm(in, &image)) {
    std::fprintf(stderr, "web_screens: %s is no screen\n", in.c_str());
    return 1;
  }
  const TextScreen screen{image.pixels.data(), image.width, image.height,
                          image.height == 350 ? 14 : 8};
  for (int row = 1; row <= 25; ++row) std::printf("%s\n", RowText(screen, row).c_str());
  return 0;
}

int Fatal(const std::string& page, const std::string& missing, const std::string& out) {
  TempDir dir(TempDir::kMakeCurrent);
  for (const auto& entry : std::filesystem::directory_iterator(page)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == ".TNT" && name != missing) {
      std::filesystem::copy_file(entry.path(), dir.In(name));
    }
  }
  SimHost host;
  host.interactive = true;
  host.KeyAt(SimHost::Seconds(5), ' ');
  const int status = RunZaphive(host);
  const Screen& s = CurrentScreen();
  std::printf("%d\n", status);
  return WritePgm(out, s.width, s.height, s.pixels) ? 0 : 1;
}

// A stretch of sound to read on its own, and whether a dropout (where the audio thread had
// nothing to play: an overloaded machine) cut it at its start or its end.
struct SoundPart {
  size_t first, end;
  bool cut_before, cut_after;
};

// Where sound lies, split by silences of at least 1 ms (the game queues its click only after
// the kill's pause, when the kill's tones may have ended, and the speaker starts it on a tick of
// the tone timer, 1.7 ms; inside a tone the wave passes zero in a sample or two) and by
// dropouts, runs of plain zeros.
std::vector<SoundPart> SoundParts(const std::vector<float>& samples, double amplitude,
                                  double rate) {
  const size_t gap = static_cast<size_t>(rate / 1000);
  constexpr size_t kDropout = 32;
  const auto quiet = [&](size_t i) { return std::fabs(samples[i]) < amplitude / 4; };
  std::vector<SoundPart> parts;
  size_t i = 0;
  bool after_dropout = false;
  while (i < samples.size()) {
    size_t zeros = 0;
    for (; i < samples.size() && quiet(i); ++i) zeros = samples[i] == 0.0f ? zeros + 1 : 0;
    if (i == samples.size()) break;
    after_dropout = after_dropout || zeros >= kDropout;
    size_t end = i, quiet_run = 0, zero_run = 0;
    for (; end < samples.size() && quiet_run < gap && zero_run < kDropout; ++end) {
      quiet_run = quiet(end) ? quiet_run + 1 : 0;
      zero_run = samples[end] == 0.0f ? zero_run + 1 : 0;
    }
    const bool dropout = zero_run >= kDropout;
    parts.push_back({i > gap / 2 ? i - gap / 2 : 0, end, after_dropout, dropout});
    after_dropout = dropout;
    i = end;
  }
  return parts;
}

// One line a tone: start and end in seconds, the pitch, and 1 when a dropout cut it (0 when
// whole); a part too short to read is one line with pitch 0.
int Tones(const std::string& in, double rate, double amplitude) {
  std::ifstream file(in, std::ios::binary);
  std::vector<float> samples;
  float v;
  while (file.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);
  for (const SoundPart& p : SoundParts(samples, amplitude, rate)) {
    std::vector<float> part(samples.begin() + static_cast<std::ptrdiff_t>(p.first),
                            samples.begin() + static_cast<std::ptrdiff_t>(p.end));
    part.insert(part.begin(), 0.0f);  // sound cut off by a dropout starts from it
    part.push_back(0.0f);
    const MeasuredSound sound = MeasureSound(part, amplitude, rate);
    if (!sound.error.empty()) {
      std::printf("%.4f %.4f 0 1\n", p.first / rate, p.end / rate);
      continue;
    }
    for (size_t t = 0; t < sound.tones.size(); ++t) {
      const bool cut = (t == 0 && p.cut_before) || (t + 1 == sound.tones.size() && p.cut_after);
      std::printf("%.4f %.4f %.2f %d\n", (p.first + sound.tones[t].start - 1) / rate,
                  (p.first + sound.tones[t].end - 1) / rate, sound.tones[t].frequency, cut);
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() == 3 && a[0] == "png") return PngToPgm(a[1], a[2]);
  if (a.size() == 3 && a[0] == "window") return WindowToPgm(a[1], a[2]);
  if (a.size() == 2 && a[0] == "text") return Text(a[1]);
  if (a.size() == 4 && a[0] == "fatal") return Fatal(a[1], a[2], a[3]);
  if (a.size() == 4 && a[0] == "tones")
    return Tones(a[1], std::atof(a[2].c_str()), std::atof(a[3].c_str()));
  std::fprintf(stderr, "usage: web_screens png|window|text|fatal|tones ...\n");
  return 2;
}
