// Small start-up helpers: where the program lies, where the user's own settings lie, the library
// search path and the sub-folders of a folder (the PLC type catalog).
#pragma once

#include <string>
#include <vector>

namespace Brenno {

// Folder of the running program, without a trailing separator.
std::wstring GetProgramDirectory();

// The folder of this user's own settings, where a desktop program keeps them: "BrennoSoftware" in
// $XDG_CONFIG_HOME, or in $HOME/.config when XDG_CONFIG_HOME is not an absolute path (unset or
// empty included); empty when HOME is not one either. The window layout is kept there too.
std::wstring UserSettingsFolder();

// The whole value of the PATH variable; empty when it is not set.
std::wstring GetPathVariable();

// Clears the list, then appends folder + "/" + name for every sub-folder whose name does not
// begin with ".", in name order. A folder that does not exist gives an empty list.
void ListSubdirectories(std::vector<std::wstring>& list, const std::wstring& folder);

}  // namespace Brenno
