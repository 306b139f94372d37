// The emulated screen as an indexed PNG (palette index = colour number), for people and tests to
// look at what a game ended on.
#pragma once

#include <string>

// "" or why it could not be written (text mode has no pixels, or the cause of a failed write).
// The file takes its place only when whole: a failure leaves what was there.
std::string WriteScreenPng(const std::string& path);
