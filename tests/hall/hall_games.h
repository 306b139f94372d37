// Games played on the simulated host with the build's own pictures and recorded, as the hall's
// tests send them: each in a child process of its own, since the game keeps its state in globals.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GamePlan {
  int kills = 1;                         // bees shot before the man (0 or 1)
  std::string name = "Rec";              // typed when the game asks for one
  std::vector<uint8_t> starting_record;  // BEEHIGH.SCR before the game; empty: none
};

struct PlayedGame {
  std::string recording;        // the recording's bytes
  std::vector<uint8_t> record;  // BEEHIGH.SCR after the game
  std::string problem;          // why the game could not be played and recorded
};

PlayedGame PlayAndRecord(const GamePlan& plan);
// The name in a record file's bytes, spaces at the end dropped.
std::string RecordName(const std::vector<uint8_t>& record);
int RecordKills(const std::vector<uint8_t>& record);
