/*
 * Plays a scripted game from title to exit and returns its recording and the record file it left.
 * PlayAndRecord runs PlayOne in a child process, whose memory the parent cannot read, so the
 * results travel as two files in a folder the parent owns. Inside the child the game runs in a
 * second, temporary folder, and its watcher schedules the shots and keys as bees move. The parent
 * reads the files only after the child has ended with status 0. A record file holds 16 bytes of
 * name, then the kills in two bytes, low byte first.
 */
#include "tests/hall/hall_games.h"

#include <fstream>
#include <sstream>

#include "game/flow/game.h"
#include "game/shared/game_state.h"
#include "hosts/replay/recording.h"
#include "hosts/replay/starting_record.h"
#include "pc/pit_timer.h"
#include "tests/support/child_run.h"
#include "tests/support/game/play_support.h"
#include "tests/support/temp_dir.h"

namespace {

// Input is queued on the host and not set in the game directly, so that it goes the way a player's
// input does and the recording can hold it. The pointer is queued before the button, so the press
// counts at the new place.
void PressThroughHost(SimHost& host, int x, int y) {
  const int64_t now = host.Elapsed();
  host.EventAt(now, HostEvent::Pointer(x, y));
  host.EventAt(now, HostEvent::Button(0, true));
  host.EventAt(now + 100'000, HostEvent::Button(0, false));
}

// A file that cannot be opened gives an empty string.
std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// One game: the planned kills, then a shot at the man; the name; Escape at "play again".
int PlayOne(const GamePlan& plan, const std::string& recording_path) {
  // The game opens its files by bare name, so this folder must be current before anything is
  // copied, read or played.
  const TempDir dir(TempDir::kMakeCurrent);
  if (CopyPictures(dir) != 9) return 20;
  if (!plan.starting_record.empty()) {
    std::ofstream("BEEHIGH.SCR", std::ios::binary)
        .write(reinterpret_cast<const char*>(plan.starting_record.data()),
               static_cast<std::streamsize>(plan.starting_record.size()));
  }
  play::PlayHost host(12 * 3600 * SimHost::kNanosPerSecond);
  // The starting record has to be read before the game runs, because the game may write a new one
  // over it.
  RecordingWriter writer;
  // Version 2, as the live hosts write it: the record file the game starts from is in it.
  if (!writer.Open(recording_path, {false, ClockIndex(host.LocalNanos()), ReadStartingRecord()})
           .empty()) {
    return 21;
  }
  host.RecordTo(&writer);
  play::GameWatcher watcher(host);
  int shots = 0;
  bool over = false;
  // A shot at the first bee to move in each of the first groups, then one at the man.
  watcher.on_move = [&](const play::Event& e) {
    if (over || e.index_in_group != 0) return;
    // With two kills planned, groups 0 and 1 each lose a bee and group 2 brings the shot at the
    // man; with none planned, the man is shot in group 0.
    if (e.group == shots && shots < plan.kills) {
      ++shots;
      // Pointer x counts two for each screen pixel, y one: a bee at (100, 50) is shot at (214,
      // 57).
      PressThroughHost(host, 2 * (static_cast<int>(BeeX[e.bee]) + 7),
                       static_cast<int>(BeeY[e.bee]) + 7);
    } else if (e.group == plan.kills) {
      over = true;
      PressThroughHost(host, 330, 160);
      const int64_t now = host.Elapsed();
      // The name is typed six seconds after the shot and Escape follows three seconds later, by
      // when the game must have reached each question.
      host.TypeAt(now + SimHost::Seconds(6), plan.name + "\r");
      host.KeyAt(now + SimHost::Seconds(9), 0x1b);
    }
  };
  host.KeyAt(SimHost::Seconds(1), ' ');
  RunZaphive(host);
  // The host lets go of the writer before it is closed, and the record is copied out while this
  // folder still exists.
  host.RecordTo(nullptr);
  writer.Close();
  std::ifstream record("BEEHIGH.SCR", std::ios::binary);
  std::ofstream(recording_path + ".record", std::ios::binary) << record.rdbuf();
  return 0;
}

}  // namespace

PlayedGame PlayAndRecord(const GamePlan& plan) {
  const TempDir aside;
  const std::string path = aside.In("game.zaprec");
  const ChildResult run = RunInChild([&] { return PlayOne(plan, path); }, 120);
  PlayedGame game;
  // On failure only the problem is filled in, so callers check it before using the recording.
  if (run.status != 0) {
    game.problem = "the game could not be played: " + run.Ending() + " " + run.err;
    return game;
  }
  game.recording = FileText(path);
  const std::string record = FileText(path + ".record");
  game.record.assign(record.begin(), record.end());
  return game;
}

std::string RecordName(const std::vector<uint8_t>& record) {
  std::string name(record.begin(), record.begin() + std::min<size_t>(16, record.size()));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// Gives -1 when the bytes are too few to hold a count. The bytes 0x2C 0x01 read as 300.
int RecordKills(const std::vector<uint8_t>& record) {
  return record.size() < 18 ? -1 : record[16] | (record[17] << 8);
}
