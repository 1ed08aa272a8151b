#pragma once
// The start-up's language and first-run windows: the wizard while no start
// mode is stored, else the agreement window while the current agreement is
// not accepted; the language of the translation loaded before.
#include <QString>

class QApplication;
class QTranslator;
struct StartupSeams;

struct FirstRunState {
    // The language came from the start-up file, or the wizard ran: it
    // moves into the settings once they are up.
    bool languagePending = false;
    bool configurationLostShown = false;
    QString language;
};

// -1 to go on, else the exit code (0: a window was closed). A wizard
// accepted while no start mode is stored leaves the full-window mode 1
// stored, so that the wizard does not come back at every start and a
// newcomer gets the main window with its dial pad.
int runFirstRunWindows(QApplication& application, QTranslator& translator, bool firstLaunch,
                       const StartupSeams& seams, FirstRunState& state);

// The box that says the stored settings were lost.
void showConfigurationLostMessage(const StartupSeams& seams);
