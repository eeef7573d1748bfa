#pragma once
// "Reset All Settings to Defaults": every option back to its built-in value
// (not to the values read from Global.cfg) and the factory keys back in the
// shortcut table, with one release of the collected events.
class LumOptions;
class LumShortcutTable;

void ResetToFactory(LumOptions& options, LumShortcutTable& shortcuts);
