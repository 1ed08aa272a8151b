// The managers' shared configuration-server steps (ConfigServerActions.h).
#include "agent/ui/managers/ConfigServerActions.h"

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/ui/dialogs/LoginDialog.h"
#include "agent/ui/managers/ConfigServerResults.h"
#include "agent/ui/managers/mainwindow/SettingReads.h"

#include <QWidget>

namespace ConfigServerActions {

void ShowSingleSignOnWindow(QWidget* window)
{
    if (!window)
        return;
    window->move(static_cast<int>(window->width() / 1.6), static_cast<int>(window->height() / 1.6));
    window->setWindowModality(Qt::WindowModal);
    window->show();
}

void UseLocalConfiguration()
{
    MainWindowSettings::WriteInt(ConfigServerResults::SettingId::SignInType, ConfigServerResults::kSignInTypeLocal);
    // The configuration's observers (the sign-in dialog, an open
    // configuration dialog) follow the stored type at once.
    if (WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance())
        hub->raiseUpdateUIonConfigChange();
}

void ForwardOAuthCallback(LoginDialog* dialog, const QString& url)
{
    if (dialog)
        dialog->setKORPLoginStep(ConfigServerResults::kStepSignedIn);
    CWEQAdaptor::Instance()->ForwardKORPOAuthCallback(url);
}

void GoToKorpStepOne(LoginDialog* dialog, QWidget* singleSignOnWindow)
{
    if (dialog && dialog->isVisible() && dialog->korpLoginStep() != ConfigServerResults::kStepSignedIn)
        dialog->onBtnKORP_PreviousClicked();
    if (singleSignOnWindow && singleSignOnWindow->isVisible())
        singleSignOnWindow->close();
}

} // namespace ConfigServerActions
