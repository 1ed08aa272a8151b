/*
 * Turns the numeric trigger and kind of a rule into translated display texts and registers the
 * trigger enum with Qt's meta-type system. The functions are static and keep no state beyond
 * constant texts and the one-time registration.
 */
#include "agent/control/ScreenPopHelper.h"

#include <QCoreApplication>

QString ScreenPopHelper::triggerText(int trigger)
{
    // Ordered like the enum, which starts at 1, so trigger 3 reads entry 2, "Incoming call is
    // missed". The macro only marks the literals for translation; the lookup happens at each call
    // and follows the translator installed then.
    static const char* const texts[] = {
        QT_TRANSLATE_NOOP("ScreenPopHelper", "Incoming call is ringing"),
        QT_TRANSLATE_NOOP("ScreenPopHelper", "Incoming call is answered"),
        QT_TRANSLATE_NOOP("ScreenPopHelper", "Incoming call is missed"),
        QT_TRANSLATE_NOOP("ScreenPopHelper", "Incoming call is released"),
        QT_TRANSLATE_NOOP("ScreenPopHelper", "Outgoing call is established"),
        QT_TRANSLATE_NOOP("ScreenPopHelper", "Outgoing call is released"),
        QT_TRANSLATE_NOOP("ScreenPopHelper", "Outgoing transfer is initiated"),
        QT_TRANSLATE_NOOP("ScreenPopHelper", "Outgoing conference is initiated"),
    };
    // Keeps the index within the array; a new trigger needs a new text and a new upper bound here.
    if (trigger < IncomingCallRinging || trigger > OutgoingConferenceInitiated)
        return QString();
    return QCoreApplication::translate("ScreenPopHelper", texts[trigger - 1]);
}

QString ScreenPopHelper::typeText(int type)
{
    switch (type) {
    case SPT_Application:
        return QCoreApplication::translate("ScreenPopHelper", "Application");
    case SPT_ExternalBrowser:
        return QCoreApplication::translate("ScreenPopHelper", "External Browser");
    case SPT_InternalBrowser:
        return QCoreApplication::translate("ScreenPopHelper", "Internal Browser");
    default:
        return QString();
    }
}

void ScreenPopHelper::registerTriggerType()
{
    // The static initializer runs on the first call only, so repeated calls do nothing more.
    static const int id = qRegisterMetaType<ScreenPopTrigger>("ScreenPopTrigger");
    (void)id;
}
