#pragma once
// What both managers do alike on the way to and from the configuration
// servers: showing the single-sign-on window, switching to the local
// configuration. GUI thread only.
class LoginDialog;
class QString;
class QWidget;

namespace ConfigServerActions {

// Moves the window to (width / 1.6, height / 1.6) of its own size, makes
// it window-modal and shows it; nothing for a null window.
void ShowSingleSignOnWindow(QWidget* window);
// The answer Yes to "use local configuration?": the sign-in type (743)
// becomes 3, "Use Local Configuration", announced to the configuration's
// observers through the signal hub (UpdateUIonConfigChange).
void UseLocalConfiguration();
// The single-sign-on page's callback address (it carries the authorization
// code, so it is never traced): the dialog to "signed in", the address to
// the device-services client.
void ForwardOAuthCallback(LoginDialog* dialog, const QString& url);
// Back to the first step: Previous on a visible dialog not signed in, and
// the single-sign-on window closed when shown.
void GoToKorpStepOne(LoginDialog* dialog, QWidget* singleSignOnWindow);

} // namespace ConfigServerActions
