#pragma once
// The sign-in window's hold on the single-sign-on window: the owner makes
// one over its SAMLLoginDialog and hands it to LoginDialog. Neither is
// owned. GUI thread only.
#include "agent/ui/dialogs/SingleSignOnWindow.h"

class SAMLLoginDialog;

class SAMLWindowLink : public SingleSignOnWindow {
public:
    explicit SAMLWindowLink(SAMLLoginDialog* window) : m_window(window) {}

    bool isShown() const override;
    // Hides the window rather than closing it: its close reports
    // goToKORPStepOne, and the sign-in window is already going there.
    void clearAndClose() override;
    void loadAuthPage(const QString& url) override;
    void goBack() override;

private:
    SAMLLoginDialog* m_window;
};
