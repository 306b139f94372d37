// A real Wayland session for the window tests: Debian's weston with its X11 backend, drawn by
// pixman, in a private X server, with a private runtime folder and its debug protocol on, so
// that its scene graph (the windows, their titles and places) and screenshots can be read.
// Weston's headless backend offers no seat, and SDL 2.26's SDL_Init fails there.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/x_session.h"
#include "tools/png/indexed_png.h"

class WestonSession {
 public:
  // An output of width x height, at scale 1.
  WestonSession(int width, int height);
  ~WestonSession();
  WestonSession(const WestonSession&) = delete;
  WestonSession& operator=(const WestonSession&) = delete;

  // False, with the reason, when weston did not come up.
  bool Ok(std::string* why) const;
  const XServer& X() const { return x_; }
  // Weston's own window on the X server: pointer moves and keys for its clients go there, in
  // output coordinates.
  const std::string& OutputWindow() const { return output_window_; }
  // A client's environment: this session's socket and runtime folder, no X display, SDL on
  // Wayland.
  std::vector<std::string> ClientEnv() const;

  // A window on the output: its title, and its place in output coordinates (without the
  // decorations round it).
  struct View {
    std::string title;
    int x = 0, y = 0, w = 0, h = 0;
  };
  // The top-level windows as weston's scene graph lists them.
  std::vector<View> TopLevels() const;
  // Waits for a top-level window titled exactly `title`.
  std::optional<View> AwaitTopLevel(const std::string& title, Seconds timeout) const;
  // The title bar weston shows above a top-level (the one its decorations drew), if any.
  std::optional<View> TitleBarOf(const View& window) const;
  // The whole output as weston shows it; false when no picture came.
  bool Screenshot(IndexedImage* image) const;

  // Runs a shell command (without single quotes) as a client of the session, with the X
  // server's display too.
  std::string Run(const std::string& command) const;

 private:
  std::string SceneGraph() const;

  XServer x_;
  TempDir runtime_;
  TempDir shots_;
  std::optional<Program> weston_;
  std::string socket_ = "wayland-zap";
  std::string output_window_;
  std::string why_;
};

// The 320x200 screen a window at `view` shows in an output screenshot, read at each pixel's
// centre; empty when the screenshot is.
IndexedImage ScreenInView(const IndexedImage& output, const WestonSession::View& view);
