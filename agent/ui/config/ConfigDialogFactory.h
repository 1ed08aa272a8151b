#pragma once
// Registers the settings dialog with the UI managers (CConfigDialog's
// factory) and the SSL-error question with the browser; the program calls
// it once at start-up.
namespace ConfigDialogFactory {

void Register();

} // namespace ConfigDialogFactory
