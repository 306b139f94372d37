// The installed command's folder for the player: the shipped pictures linked into it (so an
// update of the installed pictures reaches it) and the player's own BEEHIGH.SCR beside them.
#pragma once

#include <string>

// $XDG_DATA_HOME/zaphive when XDG_DATA_HOME is an absolute path, else $HOME/.local/share/zaphive;
// "" when neither gives a place. Either argument may be null.
std::string PlayerFolderPath(const char* xdg_data_home, const char* home);

// Creates `folder` with its parents, links every .TNT picture of `pictures` into it (a link left
// from an earlier place is renewed, a file of the player's own is kept) and makes it the current
// directory. Another start doing the same at the same moment does no harm. Returns "" or a
// one-line reason.
std::string EnterPlayerFolder(const std::string& folder, const std::string& pictures);

// A replay started by the installed command plays in a scratch copy of the player's folder, so
// nothing it writes reaches the player's own record: a new folder in the system's temporary one,
// with the pictures `folder` would have as links and a copy of its record. Makes it the current
// directory and sets *scratch to it (also on a failure, to be removed). "" or a one-line reason.
std::string EnterScratchFolder(const std::string& folder, const std::string& pictures,
                               std::string* scratch);
// Removes the scratch folder and what is in it.
void RemoveScratchFolder(const std::string& scratch);
