/*
 * Builds a view on its own profile, whose scheme handler turns callback requests into the view's
 * signal. The constructor ties handler, profile and page together, then shows a placeholder until
 * a sign-in page is loaded. The scheme has to be registered before that, and both public ways of
 * changing the page first drop the visited links and cookies.
 */
#include "agent/ui/dialogs/webengine/KORPSAMLWebView.h"

#include "agent/ui/dialogs/webengine/KORPSAMLWebPage.h"
#include "agent/ui/dialogs/webengine/WebSAMLUiHandler.h"

#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineUrlScheme>

namespace {

const QByteArray kCallbackScheme = QByteArrayLiteral("custom");

const char* const kLoadingPage =
    "<html><head><title>OAuth/SAML Authorization</title><style>"
    "body{font-family:Tahoma,Arial,sans-serif;color:white;background-color:#8B9EC6;font-size:22px}"
    "h1{font-size:22px}</style></head><body><h1>The page is loading...</h1></body></html>";

} // namespace

void KORPSAMLWebView::registerUrlScheme()
{
    // For a name not yet registered the engine returns a default scheme with an empty name, so the
    // comparison tells whether an earlier call has done the work.
    if (QWebEngineUrlScheme::schemeByName(kCallbackScheme).name() == kCallbackScheme)
        return;
    QWebEngineUrlScheme scheme(kCallbackScheme);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

KORPSAMLWebView::KORPSAMLWebView(QWidget* parent) : QWebEngineView(parent)
{
    // An off-the-record profile: no storage name.
    auto* ownProfile = new QWebEngineProfile(this);
    ownProfile->setHttpCacheType(QWebEngineProfile::NoCache);
    auto* handler = new WebSAMLUiHandler(this);
    ownProfile->installUrlSchemeHandler(kCallbackScheme, handler);
    auto* ownPage = new KORPSAMLWebPage(ownProfile, this);
    connect(handler, &WebSAMLUiHandler::oauthCallbackReceived, this, &KORPSAMLWebView::oauthCallbackReceived);
    setPage(ownPage);
    ownPage->setHtml(QString::fromLatin1(kLoadingPage), QUrl());
}

KORPSAMLWebView::~KORPSAMLWebView()
{
    // The page goes before the profile it lives on.
    delete page();
}

QWebEngineProfile* KORPSAMLWebView::profile() const
{
    return page()->profile();
}

void KORPSAMLWebView::loadAuthPage(const QString& url)
{
    QWebEngineProfile* own = profile();
    own->clearAllVisitedLinks();
    // The profile keeps no HTTP cache (NoCache), so there is none to clear:
    // clearing it anyway could hold up the load that follows.
    own->cookieStore()->deleteAllCookies();
    // A host name without a scheme is accepted too and gets "http".
    load(QUrl::fromUserInput(url));
}

void KORPSAMLWebView::showLoadingPage()
{
    profile()->clearAllVisitedLinks();
    profile()->cookieStore()->deleteAllCookies();
    page()->setHtml(QString::fromLatin1(kLoadingPage), QUrl());
}
