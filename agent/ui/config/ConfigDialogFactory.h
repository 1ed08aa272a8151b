#pragma once
// Registers the settings dialog with the UI managers (CConfigDialog's
// factory); the program calls it once at start-up.
namespace ConfigDialogFactory {

void Register();

} // namespace ConfigDialogFactory
