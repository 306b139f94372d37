// Text from a file made safe to show on a terminal: what could move the cursor, clear the
// screen or retitle the window, and what is no UTF-8 at all, is shown as \xNN, one per byte.
#pragma once

#include <string>
#include <string_view>

// The text with C0 controls, DEL, C1 controls (U+0080..U+009F) and every byte that is not part
// of valid UTF-8 written as \xNN; everything else as it is.
std::string ShownText(std::string_view text);
