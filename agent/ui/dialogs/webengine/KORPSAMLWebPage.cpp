/*
 * Answers false to each certificate error, which makes the engine refuse the request.
 */
#include "agent/ui/dialogs/webengine/KORPSAMLWebPage.h"

KORPSAMLWebPage::KORPSAMLWebPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

bool KORPSAMLWebPage::certificateError(const QWebEngineCertificateError&)
{
    return false;
}
