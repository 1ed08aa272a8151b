#include "agent/ui/dialogs/webengine/BrowserControl.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/base/PolicyManager.h"
#include "agent/ui/dialogs/webengine/AuthenticationDialog.h"
#include "agent/ui/dialogs/webengine/BrowserHandler.h"
#include "agent/ui/dialogs/web/PageScripts.h"
#include "agent/ui/dialogs/web/SSLErrorPrompt.h"
#include "agent/ui/dialogs/webengine/WebPage.h"
#include "agent/ui/dialogs/webengine/WebView.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineHistory>
#include <QWebEngineScript>
#include <QWebEngineSettings>

namespace {

constexpr int32_t kIgnoreSslErrorsInBrowser = 798;
constexpr int kSslQuestionPauseMs = 1000;
constexpr int kTitleLimit = 15;
constexpr int kTitleKept = 13;

QString BrowserTr(const char* text)
{
    return QCoreApplication::translate("BrowserControl", text);
}

} // namespace

BrowserControl::BrowserControl(CPolicyManager* policyManager, QWidget* parent)
    : BrowserTab(parent), m_pPolicyManager(policyManager)
{
    setObjectName(QStringLiteral("BrowserWindow_BrowserTab"));
    setProperty("name", "BrowserTab");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pSSLTimer = new QTimer(this);
    m_pSSLTimer->setSingleShot(true);

    m_pView = new WebView(this);
    m_pPage = new WebPage(this);
    m_pPage->setCertificateDecision(
        [this](const QUrl& url, const QStringList& errors) { return handleSslErrors(url, errors); });
    m_pView->setPage(m_pPage);
    layout->addWidget(m_pView);

    m_pHandler = new BrowserHandler();
    m_pChannel = new QWebChannel(m_pPage);
    m_pChannel->registerObject(QStringLiteral("BrowserHandler"), m_pHandler);
    m_pPage->setWebChannel(m_pChannel);

    connect(m_pSSLTimer, &QTimer::timeout, this, &BrowserControl::showSSLErrorDialog);
    connect(m_pView, &QWebEngineView::loadFinished, this, &BrowserControl::adjustLocation);
    connect(m_pView, &QWebEngineView::titleChanged, this, &BrowserControl::adjustTitle);
    connect(m_pView, &QWebEngineView::loadProgress, this, &BrowserControl::setProgress);
    connect(m_pPage, &QWebEnginePage::loadFinished, this, &BrowserControl::finishLoading);
    connect(m_pView, &QWebEngineView::iconChanged, this, &BrowserControl::iconChangedSlot);
    connect(m_pPage, &QWebEnginePage::authenticationRequired, this, &BrowserControl::provideAuthentication);
    connect(m_pHandler, &BrowserHandler::clickToDial, this, &BrowserControl::clickToDial);

    m_pView->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    m_pView->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
}

BrowserControl::~BrowserControl()
{
    // The channel (a child of the page) goes with the page, before the
    // object it publishes.
    delete m_pView;
    delete m_pPage;
    delete m_pHandler;
}

void BrowserControl::back()
{
    m_pView->back();
}

void BrowserControl::forward()
{
    m_pView->forward();
}

void BrowserControl::reload()
{
    m_pView->reload();
}

bool BrowserControl::canGoBack() const
{
    return m_pView->history()->canGoBack();
}

bool BrowserControl::canGoForward() const
{
    return m_pView->history()->canGoForward();
}

void BrowserControl::linkClickedSlot(const QString& url)
{
    linkClickedSlot(QUrl(url, QUrl::TolerantMode));
}

void BrowserControl::linkClickedSlot(const QUrl& url)
{
    m_lastUrl = url.toString();
    WEQ_TRACE() << m_lastUrl;
    m_pView->load(url);
}

void BrowserControl::setScripts(const QString& bundle, const QMap<int, QString>& dialCodeRules)
{
    m_scripts = PageScripts::Prelude(bundle, dialCodeRules);
}

void BrowserControl::adjustLocation()
{
    emit locationAdjusted(m_pView->url().toString());
}

void BrowserControl::adjustTitle()
{
    QString title = m_pView->title();
    if (title.size() >= kTitleLimit)
        title = title.left(kTitleKept) + QStringLiteral("...");
    if (m_progress > 0 && m_progress < 100)
        title = QStringLiteral("%1(%2%)").arg(title).arg(m_progress);
    emit titleChanged(title);
}

void BrowserControl::setProgress(int progress)
{
    m_progress = progress;
    adjustTitle();
    emit progressSet(progress);
}

void BrowserControl::iconChangedSlot()
{
    emit iconChanged(m_pView->icon());
}

void BrowserControl::finishLoading(bool ok)
{
    // The refused load ending after its errors were accepted: the reload is
    // on its way, and a page put up now would cancel it.
    if (m_refusedLoad == RefusedLoad::Reloading) {
        m_refusedLoad = RefusedLoad::None;
        if (!ok)
            return;
    }
    m_progress = 100;
    // A load whose refused SSL errors were listed before it ended still
    // failed, but its error page does not cover the list.
    const bool listShown = m_refusedLoad == RefusedLoad::Listed;
    m_refusedLoad = RefusedLoad::None;
    if (ok) {
        adjustTitle();
    } else {
        if (!listShown)
            m_pPage->setHtml(BrowserTr("Page Not Found:") + QStringLiteral("\n") + m_lastUrl.toHtmlEscaped(), QUrl());
        emit titleChanged(BrowserTr("Page Not Found"));
        emit locationAdjusted(m_lastUrl);
    }
    emit loadingFinished(ok);
    emit navigationBtnChanged();
    parsePage();
}

void BrowserControl::provideAuthentication(const QUrl& url, QAuthenticator* authenticator)
{
    AuthenticationDialog dialog(this);
    dialog.setDomainName(url.host(QUrl::FullyDecoded));
    if (dialog.exec() == QDialog::Accepted) {
        authenticator->setUser(dialog.user());
        authenticator->setPassword(dialog.password());
    }
}

void BrowserControl::parsePage()
{
    m_pPage->runJavaScript(PageScripts::UserSettingsLine() + m_scripts);
    injectHighlightStyle();
}

void BrowserControl::injectHighlightStyle()
{
    // The extension's style sheet lies beside its other files, one folder
    // above the program's.
    QFile file(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../BrowserPlugin/highlight.css")));
    const QString css = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    m_pPage->runJavaScript(PageScripts::HighlightStyleScript(css), QWebEngineScript::ApplicationWorld);
}

bool BrowserControl::handleSslErrors(const QUrl& url, const QStringList& errors)
{
    WEQ_TRACE() << "handleSslErrors:";
    bool ignoreAll = false;
    WEQConfigurationModule::GetSetting(kIgnoreSslErrorsInBrowser, ignoreAll);
    if (ignoreAll)
        return true;
    const QString host = url.host(QUrl::FullyDecoded);
    if (m_pPolicyManager->isIgnoredHost(host))
        return true;
    const QString text = errors.join(QLatin1Char('\n'));
    WEQ_TRACE() << text;
    m_pendingSslErrors.insert(host, text);
    m_refusedLoad = RefusedLoad::Ending;
    if (!m_pSSLTimer->isActive()) {
        m_pView->hide();
        m_pSSLTimer->start(kSslQuestionPauseMs);
    }
    return false;
}

void BrowserControl::showSSLErrorDialog()
{
    m_pSSLTimer->stop();
    if (!m_pSSLDialog && !m_pendingSslErrors.isEmpty()) {
        ISSLErrorPrompt* prompt = sslErrorPrompt();
        if (!prompt) {
            WEQ_TRACE() << "No SSL-error prompt: the SSL errors stay refused";
            onDontIgnoreSSLError();
            return;
        }
        m_pSSLDialog = prompt->ask(this, m_pendingSslErrors);
        if (m_pSSLDialog) {
            connect(m_pSSLDialog, &SSLErrorQuestion::clickedYes, this, &BrowserControl::onIgnoreSSLError);
            connect(m_pSSLDialog, &SSLErrorQuestion::clickedNo, this, &BrowserControl::onDontIgnoreSSLError);
        }
    }
    emit navigationBtnChanged();
}

void BrowserControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_pSSLDialog) {
        m_pSSLDialog->setMinimumSize(event->size());
        m_pSSLDialog->adjustSize();
        m_pSSLDialog->repaint();
    }
}

void BrowserControl::onIgnoreSSLError()
{
    if (m_pSSLDialog) {
        const QMap<QString, QString> accepted = m_pSSLDialog->hosts();
        m_pSSLDialog->deleteLater();
        m_pSSLDialog = nullptr;
        for (auto it = accepted.cbegin(); it != accepted.cend(); ++it) {
            m_pPolicyManager->addIgnoredHost(it.key());
            m_pendingSslErrors.remove(it.key());
        }
    }
    if (m_refusedLoad == RefusedLoad::Ending)
        m_refusedLoad = RefusedLoad::Reloading;
    m_pPage->setHtml(QStringLiteral("Reloading..."), QUrl());
    m_pView->show();
    emit navigationBtnChanged();
    m_pView->load(QUrl(m_lastUrl, QUrl::TolerantMode));
}

void BrowserControl::onDontIgnoreSSLError()
{
    if (m_pSSLDialog) {
        m_pSSLDialog->deleteLater();
        m_pSSLDialog = nullptr;
    }
    m_pView->show();
    emit navigationBtnChanged();
    if (m_refusedLoad == RefusedLoad::Ending)
        m_refusedLoad = RefusedLoad::Listed;
    QString html = QStringLiteral("<p>") + BrowserTr("SSL errors") + QStringLiteral("</p>");
    for (auto it = m_pendingSslErrors.cbegin(); it != m_pendingSslErrors.cend(); ++it)
        html += QStringLiteral("<p>") + BrowserTr("Host: ") + it.key().toHtmlEscaped() + BrowserTr("    Exception: ") +
                it.value().toHtmlEscaped() + QStringLiteral("</p>");
    m_pPage->setHtml(html, QUrl());
}
