// Where the kernel has Landlock, the verifier may read only the system's libraries and files,
// its own program, the recording and the pictures its folder links to, and write only in its
// folder. A kernel without it leaves the other walls (the user, the empty folder, the limits).
#pragma once

#include <string>
#include <vector>

// Restricts this process and what it execs; `readable` are files or folders it may read besides
// the system's. "" when restricted or when the kernel has no Landlock, else why it failed.
std::string RaiseLandlockWalls(const std::vector<std::string>& readable);
