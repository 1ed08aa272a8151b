/*
 * Tests the whole name first, then each character.
 */
#include "agent/ui/managers/WorkspaceName.h"

bool IsAcceptableWorkspaceName(const QString& name)
{
    // The scan below would let all three of these through.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}
