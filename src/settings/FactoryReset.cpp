#include "settings/FactoryReset.h"

#include "settings/LumOptions.h"
#include "settings/LumShortcutTable.h"

void ResetToFactory(LumOptions& options, LumShortcutTable& shortcuts)
{
    options.BeginUpdate();
    // Raw access lets the quality-only settings go back to their factory
    // values even under the Speed priority.
    options.SetRawAccess(true);
    options.SetAll(FactoryOptionValues());
    options.SetRawAccess(false);
    shortcuts.ResetToFactory();
    shortcuts.ApplyMenuShortcuts();
    options.EndUpdate();
}
