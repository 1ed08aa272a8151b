/*
 * Strips a page's number of blanks, tests what is left against one pattern, and either emits it or
 * drops it.
 */
#include "agent/ui/dialogs/webengine/BrowserHandler.h"

#include "agent/main/logger/trace/Trace.h"

#include <QRegularExpression>

void BrowserHandler::makeCall(const QString& number)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // The blanks are already gone, so no trailing line break is left for "$" to tolerate.
    static const QRegularExpression dialable(QStringLiteral("^\\+?[0-9*#]{1,32}$"));
    QString compact = number;
    compact.remove(blanks);
    if (!dialable.match(compact).hasMatch()) {
        // The page's text may be anything: only its length reaches the log.
        WEQ_TRACE() << "Refused a number that is not dialable (" << number.size() << " characters)";
        return;
    }
    WEQ_TRACE() << "makeCall: " << compact;
    emit clickToDial(compact);
}
