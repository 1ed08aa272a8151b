#pragma once
// The single-sign-on window: the identity provider's page in a
// KORPSAMLWebView ("m_pKORPSAMLLoginWebView") and Cancel. Cancel and every
// close report goToKORPStepOne; the sign-in dialog drives the rest.
#include <QWidget>

class CLockManager;

class SAMLLoginDialog : public QWidget {
    Q_OBJECT
public:
    // The lock manager (not owned) locks the window's controls once built.
    explicit SAMLLoginDialog(CLockManager* lockManager, QWidget* parent = nullptr);

signals:
    void goToKORPStepOne();

public slots:
    void doKORPPreviosButton();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CLockManager* m_lockManager;
};
