#pragma once
// The question over a browser tab whether the SSL errors of some hosts are
// to be ignored for this session: one row per host (in host order) with its
// error texts, and Yes and No. It covers the whole tab (its minimum size is
// the tab's) and decides nothing: the tab keeps the hosts the agent
// accepted. The prompt builds one for every question of a tab; the program
// registers it with the browser at start-up. GUI thread only.
#include "agent/ui/dialogs/web/SSLErrorPrompt.h"

class CPushButtonFocus;
class QGridLayout;
class QLabel;

class SSLErrorDialog : public SSLErrorQuestion {
    Q_OBJECT
public:
    SSLErrorDialog(QWidget* parent, const QMap<QString, QString>& hostErrors);
    ~SSLErrorDialog() override;

    // A copy of the hosts asked about, with their error texts.
    QMap<QString, QString> hostErrors() const { return hosts(); }

private:
    void fillRows();

    struct SForm {
        QWidget* m_wCentralWidget;
        QLabel* m_lblQuestion;
        QGridLayout* m_gridLayout;
        CPushButtonFocus* m_btnYes;
        CPushButtonFocus* m_btnNo;
    };
    SForm* m_form;
};

// The browser's prompt that asks with an SSLErrorDialog.
class SSLErrorDialogPrompt : public ISSLErrorPrompt {
public:
    SSLErrorQuestion* ask(QWidget* parent, const QMap<QString, QString>& hosts) override;
};
