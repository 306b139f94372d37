// The game-over screen after a game of a given number of kills, on a fresh simulated host in the
// current directory, ended the way the program's top ends it: its exit status.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/flow/game.h"
#include "game/flow/high_score_file.h"
#include "game/shared/game_state.h"
#include "hosts/sim/sim_host.h"
#include "pc/power_on.h"
#include "pc/program_end.h"
#include "pc/screen.h"
#include "tests/support/keyboard_script.h"

// The name is typed from 2 s on and "n" answers the replay question at 5 s; in_entry runs at
// 1.5 s, while a beaten record's name is being asked for. 98 when a replay was asked for, 99
// when the script ran out.
inline int RunGameOver(int16_t kills, const std::string& name,
                       const std::function<void()>& in_entry = {}) {
  SimHost host;
  StartPc(host);
  ResetGameState();
  SetScreenMode(ScreenMode::Mode320x200);
  TotalKills = kills;
  if (in_entry) host.At(SimHost::Seconds(1.5), in_entry);
  TypeKeys(host, SimHost::Seconds(2), name);
  host.KeyAt(SimHost::Seconds(5), 'n');
  host.At(SimHost::Seconds(60), [] { throw ProgramEnd{99, 99}; });
  const int status = RunToTheEnd(GameOverScreen);
  return status == -1 ? 98 : status;
}
