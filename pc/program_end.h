// How the program ends from anywhere inside the game: by throwing ProgramEnd, which the
// program's outer loop catches, so the display is released and files are closed on one path.
#pragma once

struct ProgramEnd {
  int status;      // process exit status: 0 for the normal end and a close by the player
  int error_code;  // the fatal error's code (5, 6, 7, 53, ...); 0 when no error ended it
};

// The normal end of the program (exit status 0).
[[noreturn]] void EndProgram();
