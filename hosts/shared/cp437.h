// Typed text arrives from the host as UTF-8; the emulated PC's keyboard speaks code page 437.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The code page 437 byte for a Unicode character, or -1 when it has none. Only the printable
// positions count: the pictures in the control positions (☺, ♥ ...) would type control codes.
int UnicodeToCp437(char32_t c);

// Every character of the text that has a code page 437 byte, in order; the others and malformed
// UTF-8 are dropped.
std::string Utf8ToCp437(std::string_view utf8);

// Decodes the UTF-8 sequence at text[*i] (i inside text), moving *i past it; -1 for a malformed,
// overlong or surrogate one.
int32_t NextCodePoint(std::string_view text, size_t* i);
