#pragma once
// The web view of the single-sign-on window, on a profile of its own that
// keeps nothing on disk and shares nothing with other views. Requests of
// the scheme "custom" (the identity provider's callback) come out as
// oauthCallbackReceived.
#include "agent/ui/dialogs/web/WebEngineParts.h"

#include <QWebEngineView>

class QWebEngineProfile;

class KORPSAMLWebView : public QWebEngineView, public SingleSignOnView {
    Q_OBJECT
public:
    explicit KORPSAMLWebView(QWidget* parent = nullptr);
    ~KORPSAMLWebView() override;

    // Declares the scheme "custom" to the web engine, which accepts it only
    // before it starts: the module's parts call it before they make any view
    // (idempotent).
    static void registerUrlScheme();

    // Loads the sign-in page after clearing the profile's visited links and
    // cookies (it keeps no HTTP cache), so that nothing of an earlier
    // sign-in reaches the identity provider.
    void loadAuthPage(const QString& url) override;
    // Clears the profile in the same way and shows the placeholder page
    // "The page is loading..." (a sign-in was abandoned).
    void showLoadingPage() override;
    QWidget* widget() override { return this; }

signals:
    void oauthCallbackReceived(const QString& url);

private:
    QWebEngineProfile* profile() const;
};
