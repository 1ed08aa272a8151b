#include "agent/main/FirstRun.h"

#include "agent/main/AgentMain.h"
#include "agent/main/Translation.h"
#include "agent/settings/Language.h"
#include "agent/settings/StartMode.h"
#include "agent/settings/StartupFile.h"

#include <QApplication>

namespace {
constexpr int kFullWindowStartMode = 1;
}

void showConfigurationLostMessage(const StartupSeams& seams)
{
    // Shown before any window of the program: no other window to stay over.
    const auto& show = seams.informationInPlace ? seams.informationInPlace : seams.information;
    show("Qelto Agent",
                      QCoreApplication::translate("main", "Configuration File Lost\nThe configuration backup file is lost "
                                                          "and needs to be re-configured.\nPlease contact your system "
                                                          "administrator."));
}

int runFirstRunWindows(QApplication& application, QTranslator& translator, bool firstLaunch,
                       const StartupSeams& seams, FirstRunState& state)
{
    using namespace WEQConfigurationModule;
    const bool showWelcome = !HasStartMode();
    bool showAgreement = false;
    if (!showWelcome) {
        showAgreement = !IsEulaAccepted();
        state.language = GetStoredLanguage();
        if (!state.language.isEmpty()) {
            state.languagePending = true;
        } else {
            state.language = readLastLocale();
            if (state.language.isEmpty()) {
                state.language = GetSystemLanguageTag();
                SetLanguage(state.language);
            }
        }
        loadTranslation(application, translator, state.language);
    }
    if (firstLaunch) {
        if (IsEulaAccepted())
            SetFirstStart(false);
    } else if (IsSettingsDatabaseLost()) {
        showConfigurationLostMessage(seams);
        state.configurationLostShown = true;
    }
    int result = -1;
    if (showWelcome) {
        state.language = GetStoredLanguage();
        if (state.language.isEmpty())
            state.language = GetRegistryLanguageTag();
        if (state.language.isEmpty())
            state.language = GetSystemLanguageTag();
        loadTranslation(application, translator, state.language);
        SetLanguage(state.language);
        result = seams.runWelcome(state.language);
        state.languagePending = true;
        if (result == -1 && !HasStartMode())
            SetStartMode(kFullWindowStartMode);
    } else if (showAgreement) {
        result = seams.runAgreement(state.language);
    }
    return result;
}
