// The hall page's own files, built into the program.
#pragma once

#include <string_view>

extern const std::string_view kHallPageHtml;
extern const std::string_view kHallPageScript;
