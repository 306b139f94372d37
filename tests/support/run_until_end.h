// Running a part of the game in a test until it returns or the program ends: the one place that
// knows how an end travels out of the game.
#pragma once

#include <functional>
#include <optional>

#include "pc/program_end.h"

// Runs the part; how the program ended inside it, or nothing when the part returned.
std::optional<ProgramEnd> RunUntilEnd(const std::function<void()>& part);

// The error code the part ended the program with: 0 for a normal end, -1 when it returned.
int FatalCodeOf(const std::function<void()>& part);
