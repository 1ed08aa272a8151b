#pragma once
// The program's start-up, run and teardown as one function: the Qt
// application, the options, the disk check, the enterprise configuration,
// the single instance (a second instance hands its URL-scheme command to
// the first and ends), the first-run windows, the UI manager of the start
// mode, the control layer (which starts the core), the application bridge,
// the browser extension's settings server and the event filters, the event
// loop, and the teardown in a fixed order. It returns the exit code:
//   0  the event loop ended; not enough disk space; the configuration
//      download aborted; a first-run window closed; a second instance that
//      handed over a command (whether that worked or not)
//   1  a second instance without a command; the bridge did not initialise;
//      an exception reached the guard (the control layer failed to start,
//      a failed settings upgrade); an unusable "logpath"
// It runs on the calling thread, which becomes the GUI thread, once per
// process (it makes the QApplication). Tests replace the seams; the program
// passes the defaults.
#include "agent/main/DiskSpace.h"

#include <QString>

#include <functional>
#include <memory>

class BaseUIManager;
class WEQAControlLayer;

// The most the pixmap cache holds (kB) while the program runs.
constexpr int kPixmapCacheKb = 1024;
class WEQAUserInterfaceController;

struct StartupSeams {
    // The disk check's free space and boxes.
    DiskSpaceChecks disk = DiskSpaceChecks::System();
    // Information and warning boxes (title, text), waiting until closed.
    std::function<void(const QString& title, const QString& text)> information;
    std::function<void(const QString& title, const QString& text)> warning;
    // An information box with nothing of the program above it, opened as
    // the window system places a new window (unset: `information`).
    std::function<void(const QString& title, const QString& text)> informationInPlace;
    // The start delay.
    std::function<void(int seconds)> sleep;
    // The first-run wizard and the agreement window of a language tag:
    // -1 to go on, else the exit code.
    std::function<int(const QString& tag)> runWelcome;
    std::function<int(const QString& tag)> runAgreement;
    // The UI manager of the start mode (not yet initialised).
    std::function<std::unique_ptr<BaseUIManager>(int startMode)> createUiManager;
    // The control layer's init with the hub.
    std::function<int(WEQAControlLayer& control, WEQAUserInterfaceController* hub)> initControlLayer;
    // The event loop; its result is not the exit code.
    std::function<int()> runEventLoop;
    // The installation folder whose settings definitions the settings
    // module installs; empty: the parent of the executable's folder.
    QString installFolder;

    // The program's own: message boxes, the first-run windows, the real UI
    // managers and control layer, QApplication::exec.
    static StartupSeams Program();
};

int agent_main(int argc, char** argv, const StartupSeams& seams = StartupSeams::Program());

// The UI manager of a start mode: the tray-only HeadlessManager for 0 and
// 3, the full-window UIManager for the others.
std::unique_ptr<BaseUIManager> createUiManagerForStartMode(int startMode);

// The critical-error report: a warning box "Critical error has been
// caught:..." with the text, then a level-2 line; it does not end the
// process.
void ExceptionMsgBox(const StartupSeams& seams, const QString& text);
