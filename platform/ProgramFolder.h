#pragma once
#include <string>

#include "platform/FileCalls.h"
#include "platform/String.h"

// The folder the program writes temp.png into and opens for the user, without a trailing separator:
// the running executable's own folder where it may be written there (the build tree, a per-user
// install), otherwise (installed under /usr) the user's data folder for Tessaly, made when asked for.
String ProgramFolder();

// The same for an executable lying in AExecutableFolder, whose writability ACalls answers; the data
// folder is found through the environment as it is now.
String ProgramFolderFor(const std::string& AExecutableFolder, const TFileCalls& ACalls = SystemFileCalls());

// The user's data folder for Tessaly by the XDG rules, from the values of XDG_DATA_HOME and HOME
// (null where unset): $XDG_DATA_HOME/tessaly where that is an absolute path, else
// $HOME/.local/share/tessaly; empty where neither gives an absolute path.
std::string UserDataFolder(const char* AXdgDataHome, const char* AHome);
