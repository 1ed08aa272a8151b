#include "SAMLWindowLink.h"

#include "KORPSAMLWebView.h"
#include "SAMLLoginDialog.h"

bool SAMLWindowLink::isShown() const
{
    return m_window->isVisible();
}

void SAMLWindowLink::clearAndClose()
{
    // A view never made has nothing to clear.
    if (m_window->hasView())
        m_window->view()->showLoadingPage();
    m_window->hide();
}

void SAMLWindowLink::loadAuthPage(const QString& url)
{
    m_window->view()->loadAuthPage(url);
}

void SAMLWindowLink::goBack()
{
    m_window->doKORPPreviosButton();
}
