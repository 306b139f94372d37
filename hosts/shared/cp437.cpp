/*
 * Decodes UTF-8 one sequence at a time and maps each code point to its code page 437 byte,
 * skipping whatever fails either step.
 */
#include "hosts/shared/cp437.h"

#include "pc/cp437_unicode.h"

int32_t NextCodePoint(std::string_view text, size_t* i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t lead = byte(*i);
  int extra;
  int32_t c;
  if (lead < 0x80) {
    ++*i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, c = lead & 0x07;
  } else {
    ++*i;
    return -1;
  }
  size_t k = *i + 1;
  for (int n = 0; n < extra; ++n, ++k) {
    // The byte that breaks a sequence is not consumed: E2 41 gives -1 and leaves *i on 41, so the
    // "A" is still read.
    if (k >= text.size() || (byte(k) & 0xC0) != 0x80) {
      *i = k;
      return -1;
    }
    // C3 A9 gives 3 << 6 | 0x29 = 0xE9.
    c = (c << 6) | (byte(k) & 0x3F);
  }
  *i = k;
  constexpr int32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
  // C0 80 decodes to 0, below the 0x80 that two bytes must reach, so it is refused as overlong.
  if (c < kSmallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
  return c;
}

int UnicodeToCp437(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<int>(c);
  for (int k = 0; k < 128; ++k) {
    if (kCp437ToUnicode[0x80 + k] == c) return 0x80 + k;
  }
  return -1;
}

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const int32_t c = NextCodePoint(utf8, &i);
    if (c < 0) continue;
    const int b = UnicodeToCp437(static_cast<char32_t>(c));
    if (b >= 0) out.push_back(static_cast<char>(b));
  }
  return out;
}
