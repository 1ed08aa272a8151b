#include "agent/ui/managers/QuitQuestion.h"

#include "agent/widgets/MessageBoxKinds.h"

#include <QCoreApplication>
#include <QWidget>

namespace QuitQuestion {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("UIManager", text);
}

} // namespace

QString PlainText()
{
    return Tr("Are you sure you want to quit?");
}

QString ActiveCallsText()
{
    return Tr("You have active calls and they will be dropped if you choose to quit. Are you sure you want to quit?");
}

QString Text(bool allSessionsIdle, bool serviceObserving)
{
    if (!allSessionsIdle)
        return ActiveCallsText();
    if (serviceObserving)
        return Tr("You have Service Observing session and it will be dropped if you choose to quit. ") + PlainText();
    return PlainText();
}

void WarnAboutActiveCalls(QWidget* holder)
{
    if (!holder)
        return;
    const QString plain = PlainText();
    for (CCustomQuestionMessageBox* box : holder->findChildren<CCustomQuestionMessageBox*>()) {
        if (box->isVisible() && box->text() == plain)
            box->setText(ActiveCallsText());
    }
}

} // namespace QuitQuestion
