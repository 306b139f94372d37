// The record file a game starts from: read from the current directory by a live host for its
// recording's header, and put back there by every replay before the game starts, so that a game
// replays from the record it was played against, on any machine.
#pragma once

#include <string>

#include "hosts/replay/recording.h"

// The game's record file, in the current directory.
inline constexpr const char* kRecordFileName = "BEEHIGH.SCR";

// What the current directory's record file holds, found as the game finds it (its name in any
// case), up to kMaxStartingRecordBytes. A name that is no regular file, or one that cannot be
// read, counts as none.
StartingRecord ReadStartingRecord();

// Whether the current directory holds a record file under any case of its name.
bool HoldsRecordFile();

// Makes the current directory's record file what a version 2 header says the game started from:
// any record file there is removed, and one with the header's bytes written when there was one.
// A version 1 header leaves the folder as it is. "" or a one-line reason.
std::string SeedStartingRecord(const RecordingHeader& header);
