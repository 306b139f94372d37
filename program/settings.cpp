#include "program/settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>

#include "program/xdg_folder.h"

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool ReadSwitch(const std::string& value, bool* out) {
  const std::string v = Lower(value);
  if (v == "yes" || v == "on" || v == "true" || v == "1") {
    *out = true;
    return true;
  }
  if (v == "no" || v == "off" || v == "false" || v == "0") {
    *out = false;
    return true;
  }
  return false;
}

bool ReadWhole(const std::string& text, int lowest, int highest, int* out) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || value < lowest || value > highest) return false;
  *out = value;
  return true;
}

bool ReadWindowSize(const std::string& value, Settings* settings) {
  const std::string v = Lower(value);
  if (v == "auto") {
    settings->window_w = settings->window_h = 0;
    return true;
  }
  const size_t x = v.find('x');
  int w = 0, h = 0;
  if (x == std::string::npos || !ReadWhole(v.substr(0, x), kSmallestWindow, kLargestWindow, &w) ||
      !ReadWhole(v.substr(x + 1), kSmallestWindow, kLargestWindow, &h)) {
    return false;
  }
  settings->window_w = w;
  settings->window_h = h;
  return true;
}

}  // namespace

std::string SettingsPath(const char* xdg_config_home, const char* home) {
  const std::string folder = XdgFolder(xdg_config_home, home, ".config");
  return folder.empty() ? "" : (fs::path(folder) / "zaphive/zaphive.conf").string();
}

const std::vector<std::string>& SettingKeys() {
  static const std::vector<std::string> keys = {"fullscreen",          "window_size", "volume",
                                                "pause_on_focus_loss", "scaling",     "sound"};
  return keys;
}

std::string SettingText(const Settings& s, const std::string& key) {
  if (key == "fullscreen") return s.fullscreen ? "yes" : "no";
  if (key == "window_size") {
    if (s.window_w <= 0 || s.window_h <= 0) return "auto";
    return std::to_string(s.window_w) + "x" + std::to_string(s.window_h);
  }
  if (key == "volume") return std::to_string(s.volume);
  if (key == "pause_on_focus_loss") return s.pause_on_focus_loss ? "yes" : "no";
  if (key == "scaling") return s.smooth ? "smooth" : "sharp";
  if (key == "sound") return s.sound ? "on" : "off";
  return "";
}

bool ReadSetting(const std::string& key, const std::string& value, Settings* s) {
  if (key == "fullscreen") return ReadSwitch(value, &s->fullscreen);
  if (key == "window_size") return ReadWindowSize(value, s);
  if (key == "volume") return ReadWhole(value, 0, 100, &s->volume);
  if (key == "pause_on_focus_loss") return ReadSwitch(value, &s->pause_on_focus_loss);
  if (key == "scaling") {
    const std::string v = Lower(value);
    if (v != "sharp" && v != "smooth") return false;
    s->smooth = v == "smooth";
    return true;
  }
  if (key == "sound") return ReadSwitch(value, &s->sound);
  return false;
}
