#pragma once
// What the browser window and the single-sign-on window need of the web
// engine. The engine's widgets live in a module of their own
// (agent/ui/dialogs/webengine) that the program loads when a browser tab or
// the single-sign-on view is first made: a session that never opens one
// never maps the engine's libraries, nor makes the OpenGL context they set
// up. GUI thread only.
#include <QIcon>
#include <QMap>
#include <QString>
#include <QWidget>

class CPolicyManager;
class ISSLErrorPrompt;

// One tab of the embedded browser (BrowserControl in the module).
class BrowserTab : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The prompt every tab asks about SSL errors; null for none. Not owned.
    static void setSSLErrorPrompt(ISSLErrorPrompt* prompt);
    static ISSLErrorPrompt* sslErrorPrompt();

    // The script text run after every load: the click-to-dial flags and
    // tables, then the bundle (PageScripts.h).
    virtual void setScripts(const QString& bundle, const QMap<int, QString>& dialCodeRules) = 0;
    virtual void linkClickedSlot(const QString& url) = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual void reload() = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual bool isSSLDialogOpen() const = 0;

signals:
    void locationAdjusted(const QString& url);
    void titleChanged(const QString& title);
    void progressSet(int progress);
    void loadingFinished(bool ok);
    void iconChanged(const QIcon& icon);
    void clickToDial(const QString& number);
    void navigationBtnChanged();
};

// The web view of the single-sign-on window (KORPSAMLWebView in the module).
// Its widget emits oauthCallbackReceived(QString) with the full URL of every
// request of the callback scheme "custom".
class SingleSignOnView {
public:
    virtual ~SingleSignOnView() = default;
    virtual QWidget* widget() = 0;
    // Loads the sign-in page after clearing the view's visited links and
    // cookies.
    virtual void loadAuthPage(const QString& url) = 0;
    // Clears the view the same way and shows "The page is loading...".
    virtual void showLoadingPage() = 0;
};

class IWebEngineParts {
public:
    virtual ~IWebEngineParts() = default;
    virtual BrowserTab* newBrowserTab(CPolicyManager* policyManager, QWidget* parent) = 0;
    virtual SingleSignOnView* newSingleSignOnView(QWidget* parent) = 0;
};

namespace WebEngine {

// The engine's parts: on the first call the module beside the program
// ("../lib/qelto/qelto-webengine.so" from its folder) is loaded. Null, with
// one log line, when it cannot be.
IWebEngineParts* Parts();
// Programs that link the parts in hand them over before the first Parts();
// not owned.
// Test seam: the module beside the program unless set;
// agent_dialogs_webengine_tests, agent_config_ssl_tests and
// agent_managers_tests link the parts in.
void UseParts(IWebEngineParts* parts);

} // namespace WebEngine
