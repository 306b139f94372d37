// The zaphive program in a window driven hard: the pointer is already inside the window as it
// opens, and thousands of pointer moves and clicks and floods of keys past the 15-key buffer
// arrive while the title, the wave, the play and the name entry run. The game must still come
// out exactly right, and a ThreadSanitizer build must have nothing to say about it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>

#include "game/shared/geometry.h"
#include "tests/support/record_bytes.h"
#include "tests/window/game_in_window.h"

namespace {

// What the test sent to the window, for the report at the end.
struct Driven {
  int moves = 0, left_clicks = 0, right_clicks = 0, keys = 0;
};

// Pointer moves and clicks collected into one xdotool run, in root coordinates over the window
// of the default 960x720 size, three window pixels to a screen pixel.
class Storm {
 public:
  Storm(const XServer& x, const Geometry& window, Driven* driven, std::mt19937* random)
      : x_(x), window_(window), driven_(driven), random_(random) {}

  // A move anywhere over the window or up to 40 pixels beyond its edges, where the driver
  // clamps.
  void MoveAnywhere() {
    Move(Uniform(window_.x - 40, window_.x + window_.w + 40),
         Uniform(window_.y - 40, window_.y + window_.h + 40));
  }
  // A press and release at screen pixel (px, py). (xdotool's own click waits 100 ms.)
  void ClickAt(int px, int py, int button) {
    const auto [rx, ry] = PixelCentre(px, py, window_);
    Move(rx, ry);
    command_ << " mousedown " << button << " mouseup " << button;
    ++(button == 1 ? driven_->left_clicks : driven_->right_clicks);
  }
  // A click at a random screen pixel outside the man's shot box and a margin round it.
  void ClickAwayFromTheMan(int button) {
    int px, py;
    do {
      px = Uniform(0, 319);
      py = Uniform(0, 199);
    } while (px >= kShotBox.left - 6 && px <= kShotBox.right + 6 && py >= kShotBox.top - 6);
    ClickAt(px, py, button);
  }
  // A pause, so that the game polls between the clicks before and after it.
  void Pause(double seconds) { command_ << " sleep " << seconds; }
  // Runs what was collected, ending with the pointer inside the window so that typed keys
  // reach it.
  void Run() {
    Move(window_.x + window_.w / 2 + Uniform(-100, 100), window_.y + 20);
    x_.Run("xdotool" + command_.str());
    command_.str("");
  }

  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(*random_); }

 private:
  void Move(int rx, int ry) {
    command_ << " mousemove " << rx << ' ' << ry;
    ++driven_->moves;
  }

  const XServer& x_;
  Geometry window_;
  Driven* driven_;
  std::mt19937* random_;
  std::ostringstream command_;
};

void Type(const XServer& x, const std::string& text, Driven* driven) {
  x.Run("xdotool type --delay 2 " + text);
  driven->keys += static_cast<int>(text.size());
}

TEST(ZaphiveDrivenHard, PointerInsideAtOpenAndFloodsOfInputEndInTheRightRecord) {
  GameInWindow game;
  ASSERT_TRUE(game.x.Ok());
  // The middle of the X screen, where the window is centred when it maps.
  game.Xdotool("mousemove 640 512");
  ASSERT_NE(game.Xdotool("getmouselocation --shell").find("X=640\nY=512\n"), std::string::npos);
  ASSERT_TRUE(game.Start());
  const Geometry g = WindowGeometry(game.x, game.window);
  ASSERT_EQ(g.w, 960);
  ASSERT_EQ(g.h, 720);
  ASSERT_TRUE(g.x <= 640 && 640 < g.x + g.w && g.y <= 512 && 512 < g.y + g.h)
      << "the pointer was not inside the window as it opened";

  Driven driven;
  std::mt19937 random(20261221);
  Storm storm(game.x, g, &driven, &random);
  using Clock = std::chrono::steady_clock;

  // The title: one left press where bee 3 lands, which waits in the driver and fires at the first
  // turn; then only moves and right-button clicks, which fire nothing, for at most 5 seconds of
  // its 12; then a flood of 36 keys, whose first ends the title and whose first 15 fill the
  // buffer until the name entry.
  const std::string title = game.AwaitRow(23, "Shoot Bees with Mouse");
  ASSERT_TRUE(title.starts_with("Shoot Bees with Mouse")) << title;
  storm.ClickAt(97, 73, 1);
  storm.Run();
  const auto title_end = Clock::now() + Seconds(5);
  for (int batch = 0; batch < 8 && Clock::now() < title_end; ++batch) {
    for (int i = 0; i < 300; ++i) {
      storm.MoveAnywhere();
      if (i % 3 == 0) storm.ClickAwayFromTheMan(3);
    }
    storm.Run();
  }
  Type(game.x, "abcdefghijklmnopqrstuvwxyz0123456789", &driven);

  // The wave, until the kill shows: moves, right-button clicks and keys into the full buffer.
  std::string kills;
  const auto wave_end = Clock::now() + kPatient;
  do {
    for (int i = 0; i < 150; ++i) {
      storm.MoveAnywhere();
      if (i % 3 == 0) storm.ClickAwayFromTheMan(3);
    }
    storm.Run();
    Type(game.x, std::string(20, 'p'), &driven);
    kills = game.AwaitRow(25, "Number of Bees killed  1", Seconds(0));
  } while (!kills.starts_with("Number of Bees killed  1") && Clock::now() < wave_end);
  ASSERT_TRUE(kills.starts_with("Number of Bees killed  1")) << kills;

  // The play, until a bee stings the man or for 12 batches: left clicks anywhere but on the
  // man, most of them shots (the game polls between them), among moves, right clicks that come
  // faster than it polls, and more keys. Should the sting come within a batch, the rest of it
  // reaches the name entry: its keys are the same as the entry's own below.
  std::string over;
  for (int batch = 0; batch < 12 && !over.starts_with("You killed"); ++batch) {
    for (int i = 0; i < 300; ++i) {
      storm.MoveAnywhere();
      if (i % 5 == 0) {
        storm.ClickAwayFromTheMan(1);
        storm.Pause(0.06);
      }
      if (i % 3 == 0) storm.ClickAwayFromTheMan(3);
    }
    storm.Run();
    Type(game.x, std::string(20, 'p'), &driven);
    over = game.AwaitRow(1, "You killed", Seconds(0));
  }
  // Else a shot at the man ends the game.
  for (int attempt = 0; attempt < 10 && !over.starts_with("You killed"); ++attempt) {
    storm.ClickAt(165, 160, 1);
    storm.Run();
    over = game.AwaitRow(1, "You killed", Seconds(6));
  }
  ASSERT_TRUE(over.starts_with("You killed")) << over;

  // The name entry: the prompt fills row 16 and the 15 kept keys are echoed on row 17; a flood
  // of more keys among moves and clicks goes on into the line.
  const std::string prompt = game.AwaitRow(16, "YOU BEAT IT!");
  ASSERT_TRUE(prompt.starts_with("YOU BEAT IT! Enter your name as HIGHEST")) << prompt;
  const std::string kill_row = game.AwaitRow(1, "You killed");
  int total_kills = -1;
  ASSERT_EQ(std::sscanf(kill_row.c_str(), "You killed %d Bees", &total_kills), 1) << kill_row;
  EXPECT_GE(total_kills, 1);
  const std::string echo = game.AwaitRow(17, "abcdefghijklmno");
  ASSERT_TRUE(echo.starts_with("abcdefghijklmno")) << echo;
  for (int i = 0; i < 600; ++i) {
    storm.MoveAnywhere();
    if (i % 3 == 0) storm.ClickAwayFromTheMan(i % 2 == 0 ? 1 : 3);
  }
  storm.Run();
  Type(game.x, std::string(60, 'p'), &driven);

  // Enter ends the line, once the flood has been taken in; again, should the buffer have been
  // full when it came. Keys before the replay question are thrown away; "n" ends the program.
  const std::string kQuestion = "Want to try again, push {Y}";
  std::string question;
  for (int attempt = 0; attempt < 6 && !question.starts_with(kQuestion); ++attempt) {
    game.Xdotool("key Return");
    ++driven.keys;
    question = game.AwaitRow(21, kQuestion, Seconds(10));
  }
  ASSERT_TRUE(question.starts_with(kQuestion)) << question;
  EXPECT_EQ(game.PressUntilEnd("n", &driven.keys), 0) << game.program().Errors();
  EXPECT_EQ(game.program().Errors().find("WARNING: ThreadSanitizer"), std::string::npos)
      << game.program().Errors();

  // The 15 kept keys and the first key of the flood, then the kills, low byte first.
  EXPECT_EQ(ReadFileBytes(game.folder.In("BEEHIGH.SCR")),
            RecordBytes("abcdefghijklmnop", static_cast<int16_t>(total_kills)));

  std::printf("driven: %d pointer moves, %d left clicks, %d right clicks, %d keys; %d kills\n",
              driven.moves, driven.left_clicks, driven.right_clicks, driven.keys, total_kills);
  RecordProperty("pointer_moves", driven.moves);
  RecordProperty("clicks", driven.left_clicks + driven.right_clicks);
  RecordProperty("keys", driven.keys);
}

}  // namespace
