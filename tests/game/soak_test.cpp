// A long run of the whole program on the simulated host: a bot plays game after game with the
// shipped pictures. It aims at live bees from the bee table, sometimes misses, sometimes shoots
// the man, types a name whenever the record is beaten (some lines rejected first) and answers
// the replay question with "Y" or "y" until the simulated time is up, then ends the program;
// now and then it leaves a weaker record in the file, as another player's game would.
// Every game must start at 0 kills, count the kills the bot saw, ask for a name exactly when
// the record is beaten and leave the best game in the record file; the memory must stay flat.
//
// Simulated time: ZAP_SOAK_SIM_SECONDS, else 3600 with ZAP_SOAK=long, else 300.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/flow/game.h"
#include "game/shared/bee_table.h"
#include "game/shared/game_state.h"
#include "tests/support/game/play_support.h"
#include "tests/support/record_bytes.h"
#include "tests/support/screen_text.h"
#include "tests/support/temp_dir.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZAP_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZAP_SOAK_ASAN 1
#endif
#endif

#ifdef ZAP_SOAK_ASAN
// The allocator's count of live heap bytes: quarantined blocks are not in it, so it shows a
// leak where the resident size under AddressSanitizer only shows its quarantine filling.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

constexpr const char* kPictureFiles[] = {"AIM.TNT", "BEE.TNT",  "BEE1.TNT", "BEE2.TNT", "BEE3.TNT",
                                         "POW.TNT", "GUY2.TNT", "GUY3.TNT", "STUNG.TNT"};

int64_t SoakSimSeconds() {
  if (const char* s = std::getenv("ZAP_SOAK_SIM_SECONDS"); s != nullptr && *s != '\0')
    return std::max<int64_t>(1, std::atoll(s));
  const char* mode = std::getenv("ZAP_SOAK");
  return mode != nullptr && std::string(mode) == "long" ? 3600 : 300;
}

// VmRSS and VmHWM of this process, in kB.
struct Memory {
  long rss_kb = -1;
  long hwm_kb = -1;
  std::size_t heap_bytes = 0;
};

Memory SampleMemory() {
  Memory m;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    std::istringstream fields(line);
    std::string key;
    long value = 0;
    fields >> key >> value;
    if (key == "VmRSS:") m.rss_kb = value;
    if (key == "VmHWM:") m.hwm_kb = value;
  }
#ifdef ZAP_SOAK_ASAN
  m.heap_bytes = __sanitizer_get_current_allocated_bytes();
#endif
  return m;
}

// A name as typed (a rejected line may come first) and the item the entry takes from it.
struct TypedName {
  const char* keys;
  const char* item;
};

const TypedName kNames[] = {
    {"Maximilian Alexander\r", "Maximilian Alexa"},
    {"Doe, Jane\r\"Doe, Jane\"\r", "Doe, Jane"},
    {"Ann\r", "Ann"},
    {"   Lead  \r", "Lead"},
    {"\r", ""},
    {"Zex\bd\r", "Zed"},
    {"a,b\r\"  spaced  \"\r", "  spaced  "},
};

std::vector<uint8_t> RecordFor(const std::string& item, int16_t score) {
  return RecordBytes(item.substr(0, 16), score);
}

class Bot {
 public:
  enum class Stage { kPlaying, kDying, kNameTyped, kReplayAnswered, kEnding };

  Bot(play::PlayHost& host, int64_t soak_nanos)
      : host_(host), watcher_(host), soak_nanos_(soak_nanos), random_(20261221) {
    watcher_.on_move = [this](const play::Event& e) { OnMove(e); };
    watcher_.on_kill = [this](const play::Event&) { ++kills_seen_; };
    std::function<void()> watch = host_.on_poll;
    host_.on_poll = [this, watch] {
      watch();
      Look();
    };
  }

  int games = 0, name_entries = 0, rejected_lines = 0, shots = 0, misses = 0, man_shots = 0;
  int total_kills = 0;
  bool stuck = false;
  std::vector<std::string> failures;
  Memory first;  // sampled at the start of the first game

 private:
  void Fail(const std::string& what) {
    if (failures.size() < 20) failures.push_back(what + " (game " + std::to_string(games) + ")");
  }

  int Random(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }

  // In the moving bee's slice, before its press query: at most one press per slice.
  void OnMove(const play::Event&) {
    if (stage_ != Stage::kPlaying || PlayerDead != 0) return;
    // The count is zeroed after the first wave flies in, before the first bee step.
    if (moves_this_game_ == 0 && TotalKills != 0) Fail("a game began with kills");
    ++moves_this_game_;
    if (moves_this_game_ >= give_up_after_) {
      play::Press(330, 160);  // the man
      ++man_shots;
      give_up_after_ = 1 << 30;
      return;
    }
    if (Random(100) >= 40) return;
    std::vector<int> live;
    for (int i = 0; i < 4; ++i)
      if (BeeAlive[i] != 0.0f) live.push_back(i);
    if (live.empty()) return;
    const int bee = live[Random(static_cast<int>(live.size()))];
    ++shots;
    if (Random(100) < 80) {
      play::PressOnBee(bee);
      return;
    }
    // A miss: beside the bee's box, which may still find another bee or the man.
    ++misses;
    const int dx = (9 + Random(12)) * (Random(2) ? 1 : -1);
    const int dy = (9 + Random(12)) * (Random(2) ? 1 : -1);
    const int px = std::clamp(static_cast<int>(BeeX[bee]) + 7 + dx, 0, 319);
    const int py = std::clamp(static_cast<int>(BeeY[bee]) + 7 + dy, 0, 199);
    play::Press(2 * px, py);
  }

  void StartOfGame() {
    ++games;
    stage_ = Stage::kPlaying;
    moves_this_game_ = 0;
    kills_seen_ = 0;
    give_up_after_ = 30 + Random(400);
    watcher_.events.clear();
    if (games == 1) first = SampleMemory();
    if (games > 1 && ReadFileBytes("BEEHIGH.SCR") != best_record_)
      Fail("the record file does not hold the best game");
  }

  void Death() {
    stage_ = Stage::kDying;
    died_at_ = host_.Elapsed();
    next_look_ = died_at_;
    total_kills += TotalKills;
    if (TotalKills != kills_seen_) Fail("the kill count differs from the kills seen");
    const std::vector<uint8_t> stored = ReadFileBytes("BEEHIGH.SCR");
    const int16_t score =
        stored.size() >= 18 ? static_cast<int16_t>(stored[16] | stored[17] << 8) : 0;
    expect_name_entry_ = score < TotalKills;
  }

  // Every quarter of a simulated second after a death: which question the screen asks.
  void LookAtGameOver() {
    if (host_.Elapsed() < next_look_) return;
    next_look_ = host_.Elapsed() + SimHost::Seconds(0.25);
    if (host_.Elapsed() - died_at_ > SimHost::Seconds(60)) {
      stuck = true;
      Fail("no replay question within a minute of the death");
      throw ProgramEnd{0, 0};
    }
    if (stage_ == Stage::kDying && RowText(16) == "YOU BEAT IT! Enter your name as HIGHEST") {
      if (!expect_name_entry_) Fail("a name asked for without a beaten record");
      const TypedName& name = kNames[name_entries % std::size(kNames)];
      ++name_entries;
      for (const char* k = name.keys; *k; ++k) rejected_lines += *k == '\r';
      --rejected_lines;
      host_.TypeAt(host_.Elapsed() + SimHost::Seconds(0.1), name.keys);
      best_record_ = RecordFor(name.item, TotalKills);
      stage_ = Stage::kNameTyped;
      return;
    }
    if ((stage_ == Stage::kDying || stage_ == Stage::kNameTyped) &&
        RowText(21) == "Want to try again, push {Y}") {
      if (expect_name_entry_ != (stage_ == Stage::kNameTyped))
        Fail("a beaten record without a name entry");
      // Now and then another player's weaker record, read at the next game's end.
      if (games % 3 == 0) {
        best_record_ = RecordFor("Old record", static_cast<int16_t>(Random(5) - 2));
        if (!WriteFileBytes("BEEHIGH.SCR", best_record_)) Fail("the weaker record was not written");
      }
      // After the 21 polls that throw queued keys away.
      const bool time_up = host_.Elapsed() >= soak_nanos_;
      host_.KeyAt(host_.Elapsed() + SimHost::Seconds(0.1), time_up ? 'n' : (Random(2) ? 'y' : 'Y'));
      stage_ = time_up ? Stage::kEnding : Stage::kReplayAnswered;
    }
  }

  void Look() {
    const bool dead = PlayerDead != 0;
    if (!started_ && BeeAlive[3] != 0.0f) {
      started_ = true;
      StartOfGame();
    } else if (started_ && was_dead_ && !dead) {
      StartOfGame();
    }
    if (started_ && dead && !was_dead_) Death();
    was_dead_ = dead;
    if (stage_ != Stage::kPlaying) LookAtGameOver();
  }

  play::PlayHost& host_;
  play::GameWatcher watcher_;
  int64_t soak_nanos_;
  std::mt19937 random_;
  Stage stage_ = Stage::kPlaying;
  bool started_ = false, was_dead_ = false, expect_name_entry_ = false;
  int moves_this_game_ = 0, kills_seen_ = 0, give_up_after_ = 0;
  int64_t died_at_ = 0, next_look_ = 0;
  std::vector<uint8_t> best_record_;
};

TEST(Soak, ABotPlaysGameAfterGameWithFlatMemory) {
  const int64_t soak_seconds = SoakSimSeconds();
  TempDir dir(TempDir::kMakeCurrent);
  for (const char* name : kPictureFiles)
    std::filesystem::copy_file(std::filesystem::path(ZAP_BINARY_DIR) / name, dir.In(name));

  play::PlayHost host;
  Bot bot(host, SimHost::Seconds(static_cast<double>(soak_seconds)));
  const auto real_start = std::chrono::steady_clock::now();
  const int status = RunZaphive(host);
  const double real_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - real_start).count();
  const Memory last = SampleMemory();
  host.on_poll = nullptr;
  // The test host keeps every tone it played: growth of its own, not the game's.
  const std::size_t tone_record_bytes = host.TonesPlayed().capacity() * sizeof(SimHost::PlayedTone);

  EXPECT_EQ(status, 0);
  EXPECT_FALSE(bot.stuck);
  for (const std::string& failure : bot.failures) ADD_FAILURE() << failure;
  EXPECT_GE(host.Elapsed(), SimHost::Seconds(static_cast<double>(soak_seconds)));
  // A game lasts a simulated minute or so: the soak must have gone round many times.
  EXPECT_GE(bot.games, 1 + soak_seconds / 120);
  EXPECT_GE(bot.name_entries, 1 + soak_seconds / 600);
  EXPECT_GE(bot.total_kills, bot.games);

  std::printf(
      "soak: %.0f simulated s (%lld polls) in %.1f real s; %d games, %d kills, %d shots (%d "
      "misses), %d at the "
      "man, %d names (%d lines rejected)\n"
      "soak: VmRSS %ld -> %ld kB, VmHWM %ld -> %ld kB, live heap %zu -> %zu bytes; the host's "
      "record of %zu tones holds %zu bytes\n",
      static_cast<double>(host.Elapsed()) / SimHost::kNanosPerSecond,
      static_cast<long long>(host.polls), real_seconds, bot.games, bot.total_kills, bot.shots,
      bot.misses, bot.man_shots, bot.name_entries, bot.rejected_lines, bot.first.rss_kb,
      last.rss_kb, bot.first.hwm_kb, last.hwm_kb, bot.first.heap_bytes, last.heap_bytes,
      host.TonesPlayed().size(), tone_record_bytes);
  ASSERT_GT(bot.first.rss_kb, 0);
  const long tone_record_kb = static_cast<long>(tone_record_bytes / 1024);
#ifdef ZAP_SOAK_ASAN
  // Freed blocks wait in the quarantine (256 MB at most) and count as resident: the live heap is
  // the figure that must stay flat.
  EXPECT_LE(last.heap_bytes, bot.first.heap_bytes + tone_record_bytes + 256 * 1024);
  EXPECT_LE(last.rss_kb, bot.first.rss_kb + tone_record_kb + 300 * 1024);
#else
  EXPECT_LE(last.rss_kb, bot.first.rss_kb + tone_record_kb + 2048);
  EXPECT_LE(last.hwm_kb, bot.first.hwm_kb + tone_record_kb + 2048);
#endif
}

}  // namespace
