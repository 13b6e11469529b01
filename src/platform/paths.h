// paths.h - the folders a program of ours finds its things in.
#pragma once

#include <string>

// The folder holding the running program's executable; empty if the system
// does not say.
std::string executableFolder();

// Where the installed default data lives: ../share/vornitch beside the
// executable's folder (so an installation under any prefix finds its own),
// else the folder the build was configured to install to.
std::string installedDataFolder();

// The folder for this user's settings of ours: $XDG_CONFIG_HOME/vornitch,
// or ~/.config/vornitch (on Windows, %APPDATA%\vornitch). Empty when the
// system names no home. Not created here.
std::string userConfigFolder();

// The folder this user keeps pictures in, where screenshots go. POSIX:
// $XDG_PICTURES_DIR, else the XDG_PICTURES_DIR entry of
// $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/user-dirs.dirs), else
// ~/Pictures when it is a folder. Windows: %USERPROFILE%\Pictures when it is
// a folder. Empty for the current folder. Not created here.
std::string userPicturesFolder();
