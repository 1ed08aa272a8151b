#pragma once
// Catches the identity provider's redirect to the private scheme "custom":
// every request of the scheme, from any frame, is handed on as its full URL.
// The URL carries the authorization code: it is never logged.
#include <QWebEngineUrlSchemeHandler>

class WebSAMLUiHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    explicit WebSAMLUiHandler(QObject* parent = nullptr);

    // Emits oauthCallbackReceived with the request's URL; the job gets no
    // reply.
    void requestStarted(QWebEngineUrlRequestJob* job) override;

signals:
    void oauthCallbackReceived(const QString& url);
};
