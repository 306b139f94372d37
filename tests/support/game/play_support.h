// A game on the simulated host with our own pictures: the fixture, a host that lets a test look
// at every poll, a model screen to predict pictures drawn with XOR, forced bee directions, and a
// watcher that logs every bee step and can shoot during the player's slice.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/flow/game.h"
#include "game/player/player.h"
#include "game/shared/bee_table.h"
#include "game/shared/game_state.h"
#include "game/shared/pictures.h"
#include "hosts/sim/sim_host.h"
#include "pc/clock.h"
#include "pc/mouse_driver.h"
#include "pc/power_on.h"
#include "pc/program_end.h"
#include "pc/random.h"
#include "pc/screen.h"
#include "tests/support/golden.h"
#include "tests/support/picture_bytes.h"
#include "tests/support/play_pictures.h"
#include "tests/support/run_until_end.h"
#include "tests/support/screen_text.h"
#include "tests/support/temp_dir.h"

namespace play {

// A simulated host that also calls the test back after every poll. The callback must not read
// the clock through the game's operations (they poll); it may look at the host's time.
class PlayHost : public SimHost {
 public:
  using SimHost::SimHost;
  void Poll() override {
    SimHost::Poll();
    if (on_poll) on_poll();
  }
  std::function<void()> on_poll;
};

// Clock steps since midnight at the host's current time, as the clock counts them.
inline int64_t TickIndex(const Host& host_const) {
  Host& host = const_cast<Host&>(host_const);
  return ClockStepsIn(host.LocalNanos());
}

// The 320x200 screen as colour indexes.
using Pixels = std::vector<uint8_t>;

inline Pixels Snapshot() {
  const Screen& s = CurrentScreen();
  return Pixels(s.pixels, s.pixels + s.width * s.height);
}

// Decodes a picture buffer's planar rows and XORs it into a model screen at (x, y).
inline void XorInto(Pixels& screen, const PictureBuffer& picture, int x, int y) {
  for (int r = 0; r < picture.Height(); ++r) {
    for (int i = 0; i < picture.Width(); ++i)
      screen[(y + r) * 320 + x + i] ^= static_cast<uint8_t>(PlanarPixel(picture, i, r));
  }
}

inline void FillInto(Pixels& screen, int x0, int y0, int x1, int y1, uint8_t c) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) screen[y * 320 + x] = c;
}

// Where two screens differ, as "x,y" of the first difference and a count; "" when equal.
inline std::string Difference(const Pixels& expected, const Pixels& actual) {
  return PixelDifference(expected, actual, 320);
}

// A press of the left button at (x, y) in driver units, made at once.
inline void Press(int x, int y) {
  Mouse().MoveTo(x, y);
  Mouse().Button(0, true);
  Mouse().Button(0, false);
}

// The driver position of the middle of bee i.
inline void PressOnBee(int i) {
  Press(2 * (static_cast<int>(BeeX[i]) + 7), static_cast<int>(BeeY[i]) + 7);
}

// A fresh temporary directory with our picture files, made current; the emulated PC started
// on a simulated host, the pictures loaded and the play mode set, as after the title screen.
class PlayTest : public ::testing::Test {
 protected:
  explicit PlayTest(SceneOptions options = {}, int64_t start = 12 * 3600 * SimHost::kNanosPerSecond)
      : options_(options), host(start) {}

  void SetUp() override {
    dir_.emplace(TempDir::kMakeCurrent);
    ASSERT_NE(dir_->Path(), "");
    ASSERT_TRUE(WriteTestPictures(options_));
    StartPc(host);
    ResetGameState();
    auto end = RunUntilEnd([] {
      LoadPictures();
      SetScreenMode(ScreenMode::Mode320x200);
    });
    ASSERT_FALSE(end.has_value()) << "loading ended with code " << end->error_code;
  }

  void TearDown() override {
    host.on_poll = nullptr;
    dir_.reset();
  }

  // The play screen of a game with no bees yet: the scene, the step, the mouse and crosshair.
  void Playfield(int16_t mouse_x = 328, int16_t mouse_y = 128) {
    ClearScreen();
    DrawPicture(0, 0, STUNG, DrawAction::Xor);
    BeeStep = 16.0f;
    MouseX = mouse_x;
    MouseY = mouse_y;
    MouseSetPos(MouseX, MouseY);
    DrawPicture(static_cast<float>(MouseX - 4) / 2.0f, static_cast<float>(MouseY - 2), AIM,
                DrawAction::Xor);
  }

  // Puts bee i in play at (x, y), shown as its frame says.
  void PlaceBee(int i, float x, float y, float frame = 1.0f) {
    BeeX[i] = x;
    BeeY[i] = y;
    BeeFrame[i] = frame;
    BeeAlive[i] = 1.0f;
    DrawPicture(x, y, frame == 1.0f ? BEE2 : BEE3, DrawAction::Xor);
  }

  // Makes the next bee step go in direction d (1..8): waits for a fresh clock step, so that the
  // step's reading is this one, and picks the generator's low byte, which reseeding keeps.
  void ForceDirection(int d) {
    WaitSeconds(0.0f);
    const float t = ClockSeconds();
    for (uint32_t low = 0; low < 256; ++low) {
      RandomState = (RandomState & 0xFFFF00u) | low;
      const uint32_t saved = RandomState;
      RandomSeedFromClock(t);
      NextRandom();
      const int got = static_cast<int>(RandomState >> 21) + 1;
      RandomState = saved;
      if (got == d) return;
    }
    FAIL() << "no low byte gives direction " << d;
  }

  // The direction of the last draw: the top three bits of the state plus one.
  static int LastDirection() { return static_cast<int>(RandomState >> 21) + 1; }

  SceneOptions options_;
  std::optional<TempDir> dir_;

 public:
  PlayHost host;
};

// One event of a watched game, seen at the poll that followed it.
struct Event {
  enum Kind { kMove, kKill, kRelease } kind;
  int bee = -1;         // the bee that moved or was killed
  float turn_time = 0;  // TurnTime during the move's slice
  int wave_kills = 0;   // WaveKills when the move's slice began
  int wave = 0;         // waves released so far, counted by this watcher
  int group = 0;        // group of four passes since the wave began
  int index_in_group = 0;
  int64_t elapsed = 0;
};

// Watches a game from the polls: a bee whose frame flipped has stepped (its slice is running),
// a bee that left play was shot, bee 3 waiting at (50, 50) means a new wave. Passes are runs of
// rising bee indexes; four make a group. on_move runs inside the moving bee's slice, before its
// first press query, so a press made there is the slice's first shot.
class GameWatcher {
 public:
  explicit GameWatcher(PlayHost& host) : host_(host) {
    Resync();
    host_.on_poll = [this] { Look(); };
  }
  ~GameWatcher() { host_.on_poll = nullptr; }

  std::vector<Event> events;
  std::function<void(const Event&)> on_move;
  std::function<void(const Event&)> on_kill;

  std::vector<Event> Moves() const {
    std::vector<Event> moves;
    for (const Event& e : events)
      if (e.kind == Event::kMove) moves.push_back(e);
    return moves;
  }

 private:
  void Resync() {
    for (int i = 0; i < 4; ++i) {
      frame_[i] = BeeFrame[i];
      alive_[i] = BeeAlive[i];
    }
  }

  void Look() {
    // Only a wave release puts bee 3 at (50, 50): its steps keep it on x = 90 plus multiples
    // of 16. A new game's wave may follow a game whose bees were never shot.
    const bool releasing = BeeAlive[3] != 0.0f && BeeX[3] == 50.0f && BeeY[3] == 50.0f;
    const bool released = releasing && !releasing_;
    releasing_ = releasing;
    if (released) {
      Resync();
      ++wave_;
      events.push_back({Event::kRelease, -1, TurnTime, WaveKills, wave_, 0, 0, host_.Elapsed()});
      pass_ = -1;
      last_bee_ = 4;
      moves_in_group_ = 0;
      group_ = 0;
      return;
    }
    for (int i = 0; i < 4; ++i) {
      if (alive_[i] != 0.0f && BeeAlive[i] == 0.0f) {
        alive_[i] = 0.0f;
        events.push_back({Event::kKill, i, TurnTime, WaveKills, wave_, group_, 0, host_.Elapsed()});
        if (on_kill) on_kill(events.back());
      }
      if (BeeAlive[i] == 0.0f || BeeFrame[i] == frame_[i]) continue;
      frame_[i] = BeeFrame[i];
      if (i <= last_bee_) {
        ++pass_;
        if (pass_ == 4) {
          pass_ = 0;
          ++group_;
          moves_in_group_ = 0;
        }
      }
      last_bee_ = i;
      events.push_back({Event::kMove, i, TurnTime, WaveKills, wave_, group_, moves_in_group_++,
                        host_.Elapsed()});
      if (on_move) on_move(events.back());
    }
  }

  PlayHost& host_;
  float frame_[4] = {}, alive_[4] = {};
  int pass_ = -1, last_bee_ = 4, group_ = 0, moves_in_group_ = 0, wave_ = 0;
  bool releasing_ = false;
};

}  // namespace play
