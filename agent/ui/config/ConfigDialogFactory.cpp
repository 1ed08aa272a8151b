#include "ConfigDialogFactory.h"

#include "ConfigDialogWindow.h"

void ConfigDialogFactory::Register()
{
    CConfigDialog::SetFactory(
        [](CLockManager* lockManager, QWidget* parent) { return new ConfigDialogWindow(lockManager, parent); });
}
