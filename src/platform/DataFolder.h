#pragma once
// The one place that decides where the program keeps its data: the book
// folder, the temporary folder, the configuration file and the error log.
// An installed program's own folder is not writable on Linux, so the data
// folder is $LUMISCRIPTORIUM_HOME when set, else
// $XDG_DATA_HOME/lumiscriptorium, else ~/.local/share/lumiscriptorium.
#include <string>

// The data folder as a UTF-16 path ending in '/'.
std::u16string DataFolder();

// Overrides the rule above for this process (the companion's --home).
// An empty path restores the rule.
void SetDataFolderOverride(const std::u16string& path);

// Sub-paths of the data folder, each ending in '/' where they are folders.
std::u16string BooksFolder();
std::u16string TmpFolder();
std::u16string ConfigurationPath();
std::u16string ErrorLogPath();
