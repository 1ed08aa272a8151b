#pragma once
// The windows the program's entry may show before the main window: the
// first-run wizard, or the licence agreement alone when the current
// version is not accepted yet. Each runs modally, centred on the screen.
// GUI thread only.
#include <QString>

namespace StartupWindows {

// The start-up goes on.
constexpr int kContinue = -1;

// The wizard with the agreement of the language tag. kContinue after
// Launch; else the program's exit code: 0 when the user closed the window,
// 1 when it failed (an error of the application's family, logged after
// "Critical error has been caught:").
int RunWelcome(const QString& languageTag);
// The accepting agreement window of the language tag; the same results.
int RunAgreement(const QString& languageTag);

} // namespace StartupWindows
