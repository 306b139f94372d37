// The installed command's folder for the player: the shipped pictures linked into it (so an
// update of the installed pictures reaches it) and the player's own BEEHIGH.SCR beside them.
#pragma once

#include <string>

// $XDG_DATA_HOME/zaphive when XDG_DATA_HOME is an absolute path, else $HOME/.local/share/zaphive;
// "" when neither gives a place. Either argument may be null.
std::string PlayerFolderPath(const char* xdg_data_home, const char* home);

// Creates `folder` with its parents, links every .TNT picture of `pictures` into it (a link left
// from an earlier place is renewed, a file of the player's own is kept) and makes it the current
// directory. Returns "" or a one-line reason.
std::string EnterPlayerFolder(const std::string& folder, const std::string& pictures);
