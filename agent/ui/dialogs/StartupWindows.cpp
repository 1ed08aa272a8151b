#include "agent/ui/dialogs/StartupWindows.h"

#include "agent/ui/dialogs/EULAWindow.h"
#include "agent/ui/dialogs/WelcomeDialog.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/Language.h"
#include "core/base/Errors.h"

#include <QGuiApplication>
#include <QScreen>

#include <memory>

namespace StartupWindows {

namespace {

int Run(QDialog& window)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    return window.exec() == QDialog::Accepted ? kContinue : 0;
}

// Runs the window the factory makes; an error of the application's family
// ends the start-up as the program's entry ends on one.
template <class Make>
int Guarded(Make make)
{
    try {
        return make();
    } catch (const weq_error& error) {
        WEQ_TRACE().SetLevel(2) << "Critical error has been caught: " << error.what();
        return 1;
    }
}

} // namespace

int RunWelcome(const QString& languageTag)
{
    return Guarded([&languageTag] {
        WEQ_TRACE() << "Show Welcome dialog";
        WelcomeDialog wizard(WEQConfigurationModule::GetEulaFilePath(languageTag));
        const int result = Run(wizard);
        if (wizard.failure())
            std::rethrow_exception(wizard.failure());
        return result;
    });
}

int RunAgreement(const QString& languageTag)
{
    return Guarded([&languageTag] {
        WEQ_TRACE() << "Show EULA dialog";
        EULAWindow window(WEQConfigurationModule::GetEulaFilePath(languageTag), false);
        return Run(window);
    });
}

} // namespace StartupWindows
