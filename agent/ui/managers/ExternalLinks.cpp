/*
 * Accepts a link only if it parses strictly, names a host and has the scheme http or https.
 */
#include "agent/ui/managers/ExternalLinks.h"

#include <QUrl>

bool IsWebLink(const QString& url)
{
    const QUrl link(url, QUrl::StrictMode);
    if (!link.isValid() || link.host().isEmpty())
        return false;
    const QString scheme = link.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
