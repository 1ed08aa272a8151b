#pragma once
// The question for HTTP credentials of a browser tab: the host, a user name
// and a password (echoed as password characters), Sign in and Cancel.
#include <QDialog>

class QLabel;
class QLineEdit;

class AuthenticationDialog : public QDialog {
    Q_OBJECT
public:
    explicit AuthenticationDialog(QWidget* parent);

    void setDomainName(const QString& host);
    QString user() const;
    QString password() const;

private:
    QLabel* m_pDomainNameLabel;
    QLineEdit* m_pLoginEdit;
    QLineEdit* m_pPasswordEdit;
};
