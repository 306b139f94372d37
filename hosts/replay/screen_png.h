// The emulated screen as an indexed PNG (palette index = colour number), for people and tests to
// look at what a game ended on.
#pragma once

#include <string>

// "" or why it could not be written (text mode has no pixels).
std::string WriteScreenPng(const std::string& path);
