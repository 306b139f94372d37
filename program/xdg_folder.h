// Where the player's files go, as the XDG base directories say: the folder a variable names, or
// its usual place under the home folder.
#pragma once

#include <string>

// xdg_home when it is an absolute path, else home (or, without a usable HOME, the account's home
// folder) followed by `under_home` (".config", ".local/share"); "" when neither gives a place.
// Either variable may be null.
std::string XdgFolder(const char* xdg_home, const char* home, const char* under_home);
