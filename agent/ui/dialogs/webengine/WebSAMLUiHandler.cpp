/*
 * Turns a request of the scheme it is installed for into a signal with the URL as text.
 */
#include "agent/ui/dialogs/webengine/WebSAMLUiHandler.h"

#include <QWebEngineUrlRequestJob>

WebSAMLUiHandler::WebSAMLUiHandler(QObject* parent) : QWebEngineUrlSchemeHandler(parent) {}

void WebSAMLUiHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    emit oauthCallbackReceived(job->requestUrl().toString());
}
