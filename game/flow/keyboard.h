// The game's keyboard reads.
#pragma once

#include <string>
#include <string_view>

// "" when no key is queued, one character, or "\0" and the scan code for a key without one.
std::string PollKey();
// Prints the prompt, reads a line with echo and returns the item taken from it.
std::string InputLine(std::string_view prompt);
