// Scripted typing for the keyboard tests.
#pragma once

#include <cstdint>
#include <string_view>

#include "hosts/sim/sim_host.h"

// Types the keys from time t on, a millisecond apart. A 0 byte and the byte after it are one key
// without a character: 0 and that scan code (F1 is "\0\x3b").
inline int64_t TypeKeys(SimHost& sim, int64_t t, std::string_view keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const uint8_t c = static_cast<uint8_t>(keys[i]);
    if (c == 0 && i + 1 < keys.size()) {
      sim.KeyAt(t, 0, static_cast<uint8_t>(keys[++i]));
    } else {
      sim.KeyAt(t, c);
    }
    t += SimHost::Seconds(0.001);
  }
  return t;
}
