// Every exit status of the zaphive program, in one table; the man page lists the same.
#pragma once

enum ExitStatus : int {
  // The player ended the program: a key other than Y at the end, a closed window, Ctrl+C in
  // the name entry, SIGINT or SIGTERM.
  kExitNormal = 0,
  // No window could be opened, the installed command could not make the player's folder, or the
  // collision test's own error.
  kExitFailure = 1,
  // An unknown option or argument; the usage goes to stderr.
  kExitUsage = 2,
  // The connection to the display was lost under the game.
  kExitDisplayLost = 3,
  // What --replay names is not a recording this program can play.
  kExitBadRecording = 4,
  // The recording ended before the game did.
  kExitRecordingEnded = 8,
  // A file named by --record or --final-screen was refused before the start (one of the game's
  // own files, no regular file) or could not be written whole; the old file is as it was, or a
  // recording keeps what was written before the failure.
  kExitWriteFailed = 9,
  // A replay whose game did not follow its recording: a recorded tone tick found the speaker's
  // timer stopped, or the program ended before the recording did.
  kExitDiverged = 10,
  // A fatal error ends the program with its message's code: 5, 6, 7, 53, 54, 61, 70, 75, 76
  // (ErrorCode in pc/fatal.h).
};

// The status of a program whose extra file could not be written: the failure's own status in place
// of an end that says nothing went wrong (0, or the recording's end), any other status kept.
constexpr int WithWriteFailure(int status) {
  return status == kExitNormal || status == kExitRecordingEnded ? kExitWriteFailed : status;
}
