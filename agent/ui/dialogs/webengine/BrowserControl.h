#pragma once
// One tab of the embedded browser: a web view with its page, the web
// channel object "BrowserHandler" through which the page's click-to-dial
// scripts place calls, and the state of that page (the URL last asked for,
// the load progress, the script text run after each load, the SSL errors
// waiting for the agent's answer). The notifications of the web engine
// become the few signals the window uses for the tab's text, tool tip,
// icon and navigation buttons. A failed load shows an error page; HTTP
// credentials are asked for; the context menu is trimmed (WebView).
//
// SSL errors: with setting 798 on every error passes. Otherwise a host the
// agent accepted during this run (the shared CPolicyManager) passes; any
// other error is refused, the view is hidden and, 1,000 ms after the first
// of them, the registered ISSLErrorPrompt asks over the tab about every
// pending host at once. Yes remembers the hosts and reloads the last URL;
// No (also the answer when no prompt is registered) shows a page listing
// the pending hosts with their errors; they stay pending for the next
// question of this tab. The refused load's own end can come after the list
// page replaced it (a slow engine): that end leaves the list in place.
//
// GUI thread only.
#include "agent/ui/dialogs/web/SSLErrorPrompt.h"
#include "agent/ui/dialogs/web/WebEngineParts.h"

#include <QPointer>
#include <QUrl>

class BrowserHandler;
class CPolicyManager;
class QAuthenticator;
class QTimer;
class QWebChannel;
class WebPage;
class WebView;

class BrowserControl : public BrowserTab {
    Q_OBJECT
public:
    BrowserControl(CPolicyManager* policyManager, QWidget* parent);
    ~BrowserControl() override;

    void linkClickedSlot(const QString& url) override;
    void setScripts(const QString& bundle, const QMap<int, QString>& dialCodeRules) override;
    void back() override;
    void forward() override;
    void reload() override;
    bool canGoBack() const override;
    bool canGoForward() const override;
    // Adds the extension's highlight style to the page.
    void injectHighlightStyle();

    WebView* view() const { return m_pView; }
    bool isSSLDialogOpen() const override { return m_pSSLDialog != nullptr; }
    const QMap<QString, QString>& pendingSslErrors() const { return m_pendingSslErrors; }

    // The decision for one request with SSL errors: true lets it go on.
    bool handleSslErrors(const QUrl& url, const QStringList& errors);

public slots:
    void adjustLocation();
    void adjustTitle();
    void setProgress(int progress);
    void finishLoading(bool ok);
    void linkClickedSlot(const QUrl& url);
    void iconChangedSlot();
    void provideAuthentication(const QUrl& url, QAuthenticator* authenticator);
    void onIgnoreSSLError();
    void onDontIgnoreSSLError();
    void parsePage();
    void showSSLErrorDialog();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    WebView* m_pView = nullptr;
    CPolicyManager* m_pPolicyManager;
    QString m_lastUrl;
    int m_progress = 0;
    BrowserHandler* m_pHandler = nullptr;
    QString m_scripts;
    QTimer* m_pSSLTimer = nullptr;
    QMap<QString, QString> m_pendingSslErrors;
    QPointer<SSLErrorQuestion> m_pSSLDialog;
    // A load with a refused request whose end has not come yet, and whether
    // the list page was shown or the errors accepted (the page reloading)
    // meanwhile.
    enum class RefusedLoad { None, Ending, Listed, Reloading };
    RefusedLoad m_refusedLoad = RefusedLoad::None;
    QWebChannel* m_pChannel = nullptr;
    WebPage* m_pPage = nullptr;
};
