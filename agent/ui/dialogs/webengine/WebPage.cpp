/*
 * Passes the error's URL and its one description to the stored decision, if there is one.
 */
#include "agent/ui/dialogs/webengine/WebPage.h"

#include <QWebEngineCertificateError>

bool WebPage::certificateError(const QWebEngineCertificateError& error)
{
    return m_decision && m_decision(error.url(), {error.errorDescription()});
}
