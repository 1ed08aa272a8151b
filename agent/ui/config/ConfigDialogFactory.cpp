/*
 * Hooks the settings window and the SSL-error prompt into the classes that use them; the prompt is
 * static because its address outlives this call.
 */
#include "ConfigDialogFactory.h"

#include "ConfigDialogWindow.h"
#include "SSLErrorDialog.h"
#include "agent/ui/dialogs/web/WebEngineParts.h"

void ConfigDialogFactory::Register()
{
    CConfigDialog::SetFactory(
        [](CLockManager* lockManager, QWidget* parent) { return new ConfigDialogWindow(lockManager, parent); });
    static SSLErrorDialogPrompt sslErrorPrompt;
    BrowserTab::setSSLErrorPrompt(&sslErrorPrompt);
}
