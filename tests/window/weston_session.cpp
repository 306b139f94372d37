/*
 * Runs weston inside a private X server and reads back what it shows, through text output and
 * picture files. The constructor starts the compositor and finds its output window; a failure
 * leaves a reason in `why_`, which callers check through Ok before anything else. After that, each
 * query runs a weston client tool through Run. Window places come from parsing the scene graph
 * line by line, and pixels from a screenshot saved in a folder that is emptied of pictures first.
 */
#include "tests/window/weston_session.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "tests/window/game_window.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// "\tposition: (x, y) -> (x2, y2)" into a view's place.
bool ReadPosition(const std::string& line, WestonSession::View* view) {
  int x = 0, y = 0, x2 = 0, y2 = 0;
  // The format's leading space matches the line's tab. The second point is a far corner, so (160,
  // 152) -> (1120, 872) becomes a 960x720 view at 160,152. A line that doesn't match leaves `view`
  // as it was.
  if (std::sscanf(line.c_str(), " position: (%d, %d) -> (%d, %d)", &x, &y, &x2, &y2) != 4) {
    return false;
  }
  *view = {view->title, x, y, x2 - x, y2 - y};
  return true;
}

}  // namespace

WestonSession::WestonSession(int width, int height) {
  if (!x_.Ok()) {
    why_ = "no X server";
    return;
  }
  weston_.emplace(&x_,
                  std::vector<std::string>{
                      "/usr/bin/weston", "--backend=x11-backend.so", "--use-pixman", "--debug",
                      "--no-config", "--idle-time=0", "--width=" + std::to_string(width),
                      "--height=" + std::to_string(height), "--socket=" + socket_},
                  shots_.Path(), std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtime_.Path()});
  // Up once its socket is there and its output window is mapped.
  const auto deadline = Clock::now() + Seconds(60);
  while (Clock::now() < deadline && !fs::exists(runtime_.In(socket_))) {
    // The wait for an exit doubles as the pause between looks at the socket; -1 means weston is
    // still running.
    if (weston_->WaitExit(Seconds(1)) != -1) break;  // it ended: there is nothing to wait for
  }
  // Its window is found by class: xdotool does not match the name weston gives it.
  output_window_ =
      x_.Run("timeout 60 xdotool search --sync --onlyvisible --class '^Weston Compositor$'");
  // The search may print several ids, one a line: the first is kept.
  output_window_ = output_window_.substr(0, output_window_.find('\n'));
  if (output_window_.empty()) why_ = "weston did not start: " + weston_->Errors();
}

// Members go in reverse order of declaration: weston before its folders, and the X server last.
WestonSession::~WestonSession() = default;

bool WestonSession::Ok(std::string* why) const {
  *why = why_;
  return why_.empty();
}

std::vector<std::string> WestonSession::ClientEnv() const {
  return {"XDG_RUNTIME_DIR=" + runtime_.Path(), "WAYLAND_DISPLAY=" + socket_,
          "DISPLAY=", "SDL_VIDEODRIVER=wayland"};
}

std::string WestonSession::Run(const std::string& command) const {
  return x_.Run("env XDG_RUNTIME_DIR=" + runtime_.Path() + " WAYLAND_DISPLAY=" + socket_ +
                " sh -c '" + command + "'");
}

std::string WestonSession::SceneGraph() const {
  // The stream ends once weston has written the graph.
  return Run("timeout 20 weston-debug scene-graph 2>/dev/null");
}

std::vector<WestonSession::View> WestonSession::TopLevels() const {
  std::istringstream graph(SceneGraph());
  std::vector<View> views;
  bool in_top_level = false;
  for (std::string line; std::getline(graph, line);) {
    const size_t at = line.find("top-level window '");
    if (at != std::string::npos) {
      // 18 is the length of the marker up to and including its opening quote.
      const size_t start = at + 18;
      // The title ends at "' of ", not at the first quote, so a title may hold an apostrophe.
      const size_t end = line.find("' of ", start);
      views.push_back({line.substr(start, end == std::string::npos ? 0 : end - start)});
      in_top_level = true;
      continue;
    }
    // Another view's block begins here: its position must not overwrite the top-level's.
    if (line.find("View ") != std::string::npos) in_top_level = false;
    if (in_top_level) ReadPosition(line, &views.back());
  }
  return views;
}

std::optional<WestonSession::View> WestonSession::AwaitTopLevel(const std::string& title,
                                                                Seconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  do {
    for (const View& v : TopLevels()) {
      // A window listed without a position still has width 0, so the wait goes on.
      if (v.title == title && v.w > 0) return v;
    }
  } while (Clock::now() < deadline);
  return std::nullopt;
}

std::optional<WestonSession::View> WestonSession::TitleBarOf(const View& window) const {
  // The decorations' sub-surfaces follow their window in the graph: the bar is the one as wide
  // as the window, right above it.
  std::istringstream graph(SceneGraph());
  View candidate;
  bool sub_surface = false;
  for (std::string line; std::getline(graph, line);) {
    if (line.find("View ") != std::string::npos) {
      sub_surface = line.find("sub-surface") != std::string::npos;
      continue;
    }
    if (!sub_surface || !ReadPosition(line, &candidate)) continue;
    // For a window at 160,152 and 960 wide, a bar at 160,128 of 960x24 fits: 128 + 24 = 152.
    if (candidate.x == window.x && candidate.w == window.w &&
        candidate.y + candidate.h == window.y) {
      return candidate;
    }
  }
  return std::nullopt;
}

bool WestonSession::Screenshot(IndexedImage* image) const {
  std::error_code error;
  // Old pictures go first, so that a PNG found afterwards can only be from this shot.
  for (const auto& entry : fs::directory_iterator(shots_.Path(), error)) {
    if (entry.path().extension() == ".png") fs::remove(entry.path(), error);
  }
  Run("cd " + shots_.Path() + " && timeout 20 weston-screenshooter >/dev/null 2>&1");
  for (const auto& entry : fs::directory_iterator(shots_.Path(), error)) {
    if (entry.path().extension() != ".png") continue;
    // The reader returns an error text, so empty means the picture was read.
    return ReadIndexedPng(entry.path().string(), image, /*nearest=*/true).empty();
  }
  return false;
}

IndexedImage ScreenInView(const IndexedImage& output, const WestonSession::View& view) {
  return ScreenInPicture(output, {view.x, view.y, view.w, view.h});
}
