// A recording's header whose clock starts at 2^38 steps, further than the clock's arithmetic
// holds: damage, refused by the reader and by the program. Written out here for the tests that
// cannot see the format's own definition; the recording tests check it against that.
#pragma once

#include <cstdint>
#include <vector>

inline const std::vector<uint8_t> kFarClockRecording = {
    'Z', 'A', 'P', 'R', 'E', 'C', 0x1a, '\n', 0x01, 0x00, 0x80, 0x80, 0x80, 0x80, 0x80, 0x08};
