// The name entry fed any keystrokes: every input byte is a key (a 0 byte and the byte after it
// one key without a character), typed a millisecond apart on the simulated host, and the window
// is closed 50 ms after the last. What InputLine returns is compared with a model of the
// line rules: Enter ends the line, Backspace deletes, other control codes do nothing, Ctrl+C
// ends the program; the item is the leading-blank-free text up to a comma (trailing spaces
// dropped) or the text inside double quotes, and a line with more after its item is asked again.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "game/flow/keyboard.h"
#include "hosts/sim/sim_host.h"
#include "pc/power_on.h"
#include "pc/program_end.h"
#include "pc/screen.h"
#include "pc/text.h"

namespace {

constexpr char kPrompt[] = "YOU BEAT IT! Enter your name as HIGHEST ";
constexpr std::size_t kLongestLine = 255;  // the entry's own limit; longer lines ring the bell

struct Key {
  uint8_t character;
  uint8_t scan;
};

bool Blank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

// The item of one finished line, or nothing when the line is to be typed again.
std::optional<std::string> Item(const std::string& line) {
  std::size_t i = 0;
  while (i < line.size() && Blank(line[i])) ++i;
  if (i < line.size() && line[i] == '"') {
    const std::size_t close = line.find('"', i + 1);
    if (close == std::string::npos) return line.substr(i + 1);
    for (std::size_t j = close + 1; j < line.size(); ++j) {
      if (!Blank(line[j])) return std::nullopt;
    }
    return line.substr(i + 1, close - i - 1);
  }
  std::string text;
  for (; i < line.size(); ++i) {
    if (line[i] == ',') return std::nullopt;
    text.push_back(line[i]);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

struct Outcome {
  bool ended = false;  // the program ended (Ctrl+C or the window closed)
  std::string item;
  bool bell = false;  // a line grew past the limit; its bell's wait may drop keys
};

Outcome Model(const std::vector<Key>& keys) {
  Outcome out;
  std::string line;
  for (const Key& key : keys) {
    const uint8_t c = key.character;
    if (c == 13) {
      if (std::optional<std::string> item = Item(line)) {
        out.item = *item;
        return out;
      }
      line.clear();
    } else if (c == 3) {
      out.ended = true;
      return out;
    } else if (c == 8) {
      if (!line.empty()) line.pop_back();
    } else if (c >= 32) {
      if (line.size() >= kLongestLine) {
        out.bell = true;
      } else {
        line.push_back(static_cast<char>(c));
      }
    }
  }
  out.ended = true;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::vector<Key> keys;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && i + 1 < size) {
      keys.push_back({0, data[++i]});
    } else {
      keys.push_back({data[i], 0});
    }
  }

  SimHost sim;
  StartPc(sim);
  SetScreenMode(ScreenMode::Mode320x200);
  SetTextColour(6);
  MoveTextCursor(16, 1);
  int64_t t = SimHost::Seconds(0.01);
  for (const Key& key : keys) {
    sim.KeyAt(t, key.character, key.scan);
    t += SimHost::Seconds(0.001);
  }
  sim.CloseAt(t + SimHost::Seconds(0.05));

  Outcome seen;
  try {
    seen.item = InputLine(kPrompt);
  } catch (const ProgramEnd& end) {
    FUZZ_CHECK(end.status == 0 && end.error_code == 0);
    seen.ended = true;
  } catch (...) {
    FUZZ_CHECK(!"the name entry ended by anything but a close");
  }
  const Outcome expected = Model(keys);
  FUZZ_CHECK(seen.item.size() <= kLongestLine);
  if (!expected.bell) {
    FUZZ_CHECK(seen.ended == expected.ended);
    FUZZ_CHECK(seen.item == expected.item);
  }
  const TextState& text = CurrentTextState();
  FUZZ_CHECK(text.row >= 1 && text.row <= 25 && text.column >= 1 && text.column <= 41);
  return 0;
}
