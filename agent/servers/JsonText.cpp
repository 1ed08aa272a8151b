#include "agent/servers/JsonText.h"

QString JsonStringLiteral(const QString& text)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        const ushort code = c.unicode();
        if (c == '\\' || c == '"')
            quoted += '\\' + QString(c);
        else if (code < 0x20 || code > 0x7e)
            quoted += QStringLiteral("\\u%1").arg(code, 4, 16, QLatin1Char('0'));
        else
            quoted += c;
    }
    return quoted + '"';
}
