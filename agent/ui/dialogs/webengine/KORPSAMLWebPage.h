#pragma once
// The single-sign-on view's page: every certificate error is refused, so a
// page with a certificate the system does not trust is never shown.
#include <QWebEnginePage>

class KORPSAMLWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    KORPSAMLWebPage(QWebEngineProfile* profile, QObject* parent);

protected:
    bool certificateError(const QWebEngineCertificateError& error) override;
};
