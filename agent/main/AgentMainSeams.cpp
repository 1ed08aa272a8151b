// The program's own seams of the start-up.
#include "agent/main/AgentMain.h"

#include "agent/control/WEQAControlLayer.h"
#include "agent/ui/dialogs/StartupWindows.h"
#include "agent/ui/managers/base/BaseUIManager.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

StartupSeams StartupSeams::Program()
{
    StartupSeams seams;
    // The start-up's information boxes open on top: that of a second start
    // comes up among the windows of the instance already running, and the
    // window manager would keep those over a new window it did not give the
    // focus.
    seams.information = [](const QString& title, const QString& text) {
        QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        box.exec();
    };
    seams.informationInPlace = [](const QString& title, const QString& text) {
        QMessageBox::information(nullptr, title, text, QMessageBox::Ok);
    };
    seams.warning = [](const QString& title, const QString& text) {
        QMessageBox::warning(nullptr, title, text, QMessageBox::Ok);
    };
    seams.sleep = [](int seconds) { QThread::sleep(static_cast<unsigned long>(seconds)); };
    seams.runWelcome = &StartupWindows::RunWelcome;
    seams.runAgreement = &StartupWindows::RunAgreement;
    seams.createUiManager = &createUiManagerForStartMode;
    seams.initControlLayer = [](WEQAControlLayer& control, WEQAUserInterfaceController* hub) {
        return control.init(hub);
    };
    seams.runEventLoop = [] { return QApplication::exec(); };
    return seams;
}
