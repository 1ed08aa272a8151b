#include "SAMLWindowLink.h"

#include "KORPSAMLWebView.h"
#include "SAMLLoginDialog.h"

namespace {

KORPSAMLWebView* View(SAMLLoginDialog* window)
{
    return window->findChild<KORPSAMLWebView*>(QStringLiteral("m_pKORPSAMLLoginWebView"));
}

} // namespace

bool SAMLWindowLink::isShown() const
{
    return m_window->isVisible();
}

void SAMLWindowLink::clearAndClose()
{
    View(m_window)->showLoadingPage();
    m_window->hide();
}

void SAMLWindowLink::loadAuthPage(const QString& url)
{
    View(m_window)->loadAuthPage(url);
}

void SAMLWindowLink::goBack()
{
    m_window->doKORPPreviosButton();
}
