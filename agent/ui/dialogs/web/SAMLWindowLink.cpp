#include "SAMLWindowLink.h"

#include "SAMLLoginDialog.h"
#include "agent/ui/dialogs/web/WebEngineParts.h"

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
    if (SingleSignOnView* view = m_window->view())
        view->loadAuthPage(url);
}

void SAMLWindowLink::goBack()
{
    m_window->doKORPPreviosButton();
}
