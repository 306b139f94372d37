// Text from a file shown on a terminal: controls and what is no UTF-8 come out as \xNN.
#include "program/shown_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ShownText, EscapesControlsAndWhatIsNoUtf8AndKeepsTheRest) {
  const struct {
    std::string text, shown;
  } cases[] = {
      {"plain words = 1", "plain words = 1"},
      {std::string("nul\0here", 8), "nul\\x00here"},
      {"\t\r\n\x1b[2J", "\\x09\\x0D\\x0A\\x1B[2J"},
      {"del\x7f", "del\\x7F"},
      // C1 controls in UTF-8 (U+0080, U+009B CSI, U+009F), but not U+00A0 just after them.
      {"\xc2\x80\xc2\x9b\xc2\x9f\xc2\xa0", "\\xC2\\x80\\xC2\\x9B\\xC2\\x9F\xc2\xa0"},
      // C1 as bare bytes, a stray continuation, a lead byte at the end.
      {"\x9b"
       "1m\x80z\xc3",
       "\\x9B1m\\x80z\\xC3"},
      // Overlong forms, a surrogate, past U+10FFFF, bytes never used.
      {"\xc0\xaf\xe0\x80\xaf", "\\xC0\\xAF\\xE0\\x80\\xAF"},
      {"\xed\xa0\x80", "\\xED\\xA0\\x80"},
      {"\xf4\x90\x80\x80\xff\xfe", "\\xF4\\x90\\x80\\x80\\xFF\\xFE"},
      // Valid two-, three- and four-byte letters stay.
      {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x90\x9d", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x90\x9d"},
      // A sequence cut short by an ASCII letter.
      {"\xe2\x82z", "\\xE2\\x82z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShownText(c.text), c.shown) << c.shown;
  }
}

}  // namespace
