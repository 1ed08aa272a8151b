#pragma once
// The web view of the single-sign-on window, on a profile of its own that
// keeps nothing on disk and shares nothing with other views. Requests of
// the scheme "custom" (the identity provider's callback) come out as
// oauthCallbackReceived.
#include <QWebEngineView>

class QWebEngineProfile;

class KORPSAMLWebView : public QWebEngineView {
    Q_OBJECT
public:
    explicit KORPSAMLWebView(QWidget* parent = nullptr);
    ~KORPSAMLWebView() override;

    // Declares the scheme "custom" to the web engine, which accepts it only
    // before it starts: the program's entry calls it before the
    // QApplication exists (idempotent).
    static void registerUrlScheme();

    // Loads the sign-in page after clearing the profile's visited links and
    // cookies (it keeps no HTTP cache), so that nothing of an earlier
    // sign-in reaches the identity provider.
    void loadAuthPage(const QString& url);
    // Clears the profile in the same way and shows the placeholder page
    // "The page is loading..." (a sign-in was abandoned).
    void showLoadingPage();

signals:
    void oauthCallbackReceived(const QString& url);

private:
    QWebEngineProfile* profile() const;
};
