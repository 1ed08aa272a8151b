#pragma once
// The page of one browser tab. Each certificate error goes to the owner's
// decision (a function given by the tab); without one, it is refused.
#include <QWebEnginePage>

#include <functional>

class WebPage : public QWebEnginePage {
    Q_OBJECT
public:
    // Answers whether the request of the URL with these error texts may go on.
    using CertificateDecision = std::function<bool(const QUrl& url, const QStringList& errors)>;

    explicit WebPage(QObject* parent) : QWebEnginePage(parent) {}
    void setCertificateDecision(CertificateDecision decision) { m_decision = std::move(decision); }

protected:
    bool certificateError(const QWebEngineCertificateError& error) override;

private:
    CertificateDecision m_decision;
};
