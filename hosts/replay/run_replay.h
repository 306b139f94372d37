// Plays a recording back with no window and no sound, as fast as the processor allows.
#pragma once

#include <functional>
#include <string>

#include "pc/host.h"
#include "status/exit_status.h"

// Reads and checks the recording (a bad one: one stderr line, kExitBadRecording, nothing run),
// puts the record file it started from in the current directory (version 2), runs the program
// on it and prints one line: the game time played, the real time it took and their ratio.
// Returns the program's exit status, kExitRecordingEnded (with a stderr line) when the recording
// ended before the game did, or kExitDiverged (with a stderr line) when the game did not follow
// it. With final_screen, the screen the game ended on
// is written there as a PNG; when that fails, one stderr line and WithWriteFailure's status.
int RunReplayHeadless(const std::function<int(Host&)>& program, const std::string& path,
                      const std::string& final_screen = "");
