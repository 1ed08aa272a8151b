#include "DisableReason.h"

#include <QCoreApplication>

namespace {

struct SReasonText {
    DisableReason reason;
    const char* text;
};

// In the order of priority, which is not the order of the bits.
constexpr SReasonText kReasonTexts[] = {
    {LockedByAdministrator, QT_TRANSLATE_NOOP("CustomConfigFrame", "Locked by the Administrator")},
    {NotInHeadlessMode, QT_TRANSLATE_NOOP("CustomConfigFrame", "Not available in Headless mode")},
    {NotInLocalConfiguration, QT_TRANSLATE_NOOP("CustomConfigFrame", "Not available in local configuration")},
    {NotInPRVConfiguration, QT_TRANSLATE_NOOP("CustomConfigFrame", "Not available in PRV configuration")},
    {NotInOtherPhoneMode, QT_TRANSLATE_NOOP("CustomConfigFrame", "Not available in Other Phone mode")},
    {NotInDeskPhoneMode, QT_TRANSLATE_NOOP("CustomConfigFrame", "Not available in Desk Phone mode")},
    {NotInMyComputerMode, QT_TRANSLATE_NOOP("CustomConfigFrame", "Not available in My Computer mode")},
    {NotInH323Signaling, QT_TRANSLATE_NOOP("CustomConfigFrame", "Not available in H323 signaling")},
    {NotInSIPSignaling, QT_TRANSLATE_NOOP("CustomConfigFrame", "Not available in SIP signaling")},
    {NotWhileDisconnectedFromPRV, QT_TRANSLATE_NOOP("CustomConfigFrame", "Not available while not connected to PRV")},
    {NotWhileConnectedToPRV, QT_TRANSLATE_NOOP("CustomConfigFrame", "Not available while connected to PRV")},
    {NotWhileSignInInProgress, QT_TRANSLATE_NOOP("CustomConfigFrame", "Not available while sign in is in progress")},
    {NotWhileStationSignedIn, QT_TRANSLATE_NOOP("CustomConfigFrame", "Not available when station is signed in")},
    {NeedsMessageWaitingIndicator,
     QT_TRANSLATE_NOOP("CustomConfigFrame", "Not available if Message Waiting Indicator disabled")},
    {NeedsTimedAfterCallWork,
     QT_TRANSLATE_NOOP("CustomConfigFrame", "Not available if Timed After Call Work disabled")},
    {NeedsHeadsetIntegration, QT_TRANSLATE_NOOP("CustomConfigFrame", "Not available if Headset Integration disabled")},
    {HeadsetIntegrationIsExternalAPI,
     QT_TRANSLATE_NOOP("CustomConfigFrame", "Not available if Headset Integration is External API")},
    {NeedsRemoteLogging, QT_TRANSLATE_NOOP("CustomConfigFrame", "Not available if Remote Logging disabled")},
    {PasswordStorageFromCommandLine,
     QT_TRANSLATE_NOOP("CustomConfigFrame", "Not available if Password Storage command line param Specified")},
    {NeedsSRTP, QT_TRANSLATE_NOOP("CustomConfigFrame", "Not available if SRTP disabled")},
    {NotInDeviceServicesSignIn, QT_TRANSLATE_NOOP("CustomConfigFrame", "Not available in Device Services sign in")},
    {NotInNonDeviceServicesSignIn,
     QT_TRANSLATE_NOOP("CustomConfigFrame", "Not available for non-Device Services sign in")},
    {NotForConsultativeConference,
     QT_TRANSLATE_NOOP("CustomConfigFrame", "Not available for consultative type of conference")},
    {NotWhileConnectedToDeviceServices,
     QT_TRANSLATE_NOOP("CustomConfigFrame", "Not available while connected to Device Services")},
};

} // namespace

QString reasonTextFor(DisableReasons reasons)
{
    for (const SReasonText& entry : kReasonTexts) {
        if (reasons & entry.reason)
            return QCoreApplication::translate("CustomConfigFrame", entry.text);
    }
    return QString();
}
