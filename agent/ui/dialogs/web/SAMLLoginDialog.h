#pragma once
// The single-sign-on window: the identity provider's page in a
// SingleSignOnView ("m_pKORPSAMLLoginWebView") and Cancel. Cancel and every
// close report goToKORPStepOne; the sign-in dialog drives the rest. The
// view (and with it the web engine) is made when the window is first shown
// or its view first asked for.
#include <QWidget>

class CLockManager;
class SingleSignOnView;
class QGridLayout;

class SAMLLoginDialog : public QWidget {
    Q_OBJECT
public:
    // The lock manager (not owned) locks the window's controls once built.
    explicit SAMLLoginDialog(CLockManager* lockManager, QWidget* parent = nullptr);

    // The view, made on the first call; null when the web engine cannot be
    // loaded. The window's widget tree owns it.
    SingleSignOnView* view();
    bool hasView() const { return m_view != nullptr; }
    // Showing the window makes its view first.
    void setVisible(bool visible) override;

signals:
    void goToKORPStepOne();

public slots:
    void doKORPPreviosButton();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CLockManager* m_lockManager;
    QGridLayout* m_viewGrid = nullptr;
    SingleSignOnView* m_view = nullptr;
};
