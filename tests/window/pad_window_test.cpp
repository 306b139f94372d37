// A gamepad in the real program: SDL's virtual game controller, plugged in from outside through
// a preloaded library, aims with its stick (the host pointer follows the aim), fires with the
// right trigger, answers the title with A, types the name's Y with A and ends it with Start,
// starts a new game with A; pulled out mid-game it leaves nothing held, and plugged in again
// its B ends the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/support/record_bytes.h"
#include "tests/window/game_in_window.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kVirtualPad = ZAP_BINARY_DIR "/libvirtual_pad.so";

// SDL_GameControllerAxis and SDL_GameControllerButton.
constexpr int kLeftX = 0, kLeftY = 1, kRightTrigger = 5;
constexpr int kButtonA = 0, kButtonB = 1, kButtonStart = 6;

// The pad's end of the FIFO the preloaded library reads.
class Pad {
 public:
  explicit Pad(const std::string& fifo) : fd_(open(fifo.c_str(), O_RDWR | O_CLOEXEC)) {}
  ~Pad() {
    if (fd_ >= 0) close(fd_);
  }
  bool Ok() const { return fd_ >= 0; }
  void Send(const std::string& command) {
    const std::string line = command + "\n";
    if (write(fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) fd_ = -1;
  }
  void Axis(int axis, int value) {
    Send("axis " + std::to_string(axis) + " " + std::to_string(value));
  }
  // Pressed and let go as a finger does (the library holds it a moment).
  void Press(int button) { Send("tap button " + std::to_string(button)); }
  void PullTrigger() { Send("tap axis " + std::to_string(kRightTrigger) + " 32767"); }

 private:
  int fd_;
};

// The host pointer in window coordinates.
bool PointerInWindow(const XServer& x, const Geometry& window, double* wx, double* wy) {
  std::istringstream shell(x.Run("xdotool getmouselocation --shell"));
  int rx = -1, ry = -1;
  for (std::string line; std::getline(shell, line);) {
    if (line.starts_with("X=")) rx = std::atoi(line.c_str() + 2);
    if (line.starts_with("Y=")) ry = std::atoi(line.c_str() + 2);
  }
  *wx = rx - window.x;
  *wy = ry - window.y;
  return rx >= 0 && ry >= 0;
}

// Steers the stick until the aim (which the host pointer follows) is over screen pixel
// (px, py), within a pixel; the stick is let go either way. False when it never got there.
bool AimAt(const XServer& x, const Geometry& window, Pad& pad, int px, int py) {
  const auto [tx, ty] = PixelCentre(px, py);
  const auto deadline = Clock::now() + Seconds(20);
  bool there = false;
  while (!there && Clock::now() < deadline) {
    double wx = 0, wy = 0;
    if (!PointerInWindow(x, window, &wx, &wy)) break;
    const double dx = tx - wx, dy = ty - wy, distance = std::hypot(dx, dy);
    there = std::abs(dx) <= 2.5 && std::abs(dy) <= 3;
    if (there) break;
    // Slower the nearer it gets: the deflection that crosses the distance in about half a second,
    // just past the dead zone at the least.
    const double speed = std::min(1.0, distance * 2 / 960.0);
    const double deflection = 0.22 + 0.78 * std::sqrt(speed);
    pad.Axis(kLeftX, static_cast<int>(32767 * deflection * dx / distance));
    pad.Axis(kLeftY, static_cast<int>(32767 * deflection * dy / distance));
  }
  pad.Axis(kLeftX, 0);
  pad.Axis(kLeftY, 0);
  return there;
}

TEST(PadWindow, AimsKillsAnswersAndSurvivesBeingPulledOut) {
  GameInWindow game;
  const std::string fifo = game.folder.In("pad");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Pad pad(fifo);
  ASSERT_TRUE(pad.Ok());
  // A sanitized program wants its runtime first among its libraries; a preloaded one comes before
  // it, which is harmless here.
  ASSERT_TRUE(game.Start({}, {"LD_PRELOAD=" + kVirtualPad, "ZAP_TEST_PAD=" + fifo,
                              "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0"}));
  game.Xdotool("windowfocus --sync " + game.window);
  const Geometry place = WindowGeometry(game.x, game.window);
  pad.Send("attach");

  // On the title screen: aim where bee 3 lands, fire (the press waits for the first turn), and
  // A answers the title, as any key does, leaving nothing typed.
  ASSERT_TRUE(AimAt(game.x, place, pad, 97, 73)) << "the stick never brought the aim there";
  pad.PullTrigger();
  pad.Press(kButtonA);
  const std::string kill = game.AwaitRow(25, "Number of Bees killed  1");
  ASSERT_TRUE(kill.starts_with("Number of Bees killed  1")) << kill;

  // Aim at the man and fire: the game ends, the record is beaten and the name asked for.
  ASSERT_TRUE(AimAt(game.x, place, pad, 165, 160));
  pad.PullTrigger();
  const std::string prompt = game.AwaitRow(16, "YOU BEAT IT!");
  ASSERT_TRUE(prompt.starts_with("YOU BEAT IT!")) << prompt;
  pad.Press(kButtonA);      // types Y
  pad.Press(kButtonStart);  // Enter
  const std::string question = game.AwaitRow(21, "Want to try again, push {Y}");
  ASSERT_TRUE(question.starts_with("Want to try again")) << question;
  EXPECT_EQ(ReadFileBytes(game.folder.In("BEEHIGH.SCR")), RecordBytes("Y", 1));

  // A plays again; the question goes as the new game's wave flies in.
  const auto deadline = Clock::now() + kPatient;
  std::string row;
  do {
    pad.Press(kButtonA);
    row = game.AwaitRow(21, "", Seconds(0));
  } while (row.starts_with("Want to try again") && Clock::now() < deadline);
  ASSERT_FALSE(row.starts_with("Want to try again")) << "A did not start a new game";

  // Pulled out with the trigger held and the stick pushed: nothing stays held, and the mouse
  // still shoots (a button left down would swallow the press).
  pad.Axis(kLeftX, 30000);
  pad.Axis(kRightTrigger, 32767);
  pad.Send("detach");
  game.Xdotool(MoveToPixel(game.window, 165, 160) + " click 1");
  const std::string again = game.AwaitRow(21, "Want to try again, push {Y}");
  ASSERT_TRUE(again.starts_with("Want to try again")) << again;

  // Plugged in again, B is a key other than Y: the program ends as the player chose.
  pad.Send("attach");
  EXPECT_EQ(game.AnswerUntilEnd([&] { pad.Press(kButtonB); }), 0) << game.program().Errors();
  EXPECT_EQ(ReadFileBytes(game.folder.In("BEEHIGH.SCR")), RecordBytes("Y", 1));
}

}  // namespace
