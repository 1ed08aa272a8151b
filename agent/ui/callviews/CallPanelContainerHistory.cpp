// The call-history records a call or a conference leaves behind when it
// leaves its panel.
#include "agent/ui/callviews/CallPanelContainer.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/callviews/CallPanel.h"

namespace {

// The level given to the trace lines that explain why a record was not written.
constexpr int kHistoryTraceError = 3;
constexpr int32_t kSettingLoginMode = 169;
constexpr int32_t kSettingTelecommuteNumber = 170;
constexpr int32_t kLoginModeTelecommuter = 3;
const char kConferenceMark[] = "CONFERENCE";

// Compares lengths only, not content: "Anna Berg" (9) is taken over "Anna" (4). Two empty names
// give an empty result.
QString LongerName(const SessionDetails& session)
{
    // The second display name wins a tie.
    return session.initialRemoteName.length() >= session.displayName.length() ? session.initialRemoteName
                                                                               : session.displayName;
}

// kxzName is used for incoming calls alone; an outgoing call or an empty kxzName falls back to the
// longer display name. The observing prefix depends on the state of the panel, not of the session:
// number 4711 and name "Anna" become "SO 4711: Anna".
QString CallRecordName(const SessionDetails& session, const SessionDetails& panelSession, const SOInfo& soInfo)
{
    QString name = (!session.outgoing && !session.kxzName.isEmpty()) ? session.kxzName : LongerName(session);
    if (panelSession.callState == kCallStateServiceObserving)
        name = QStringLiteral("SO %1: %2").arg(soInfo.number, name);
    return name;
}

// The order of the tests sets the priority: a missed call is "M" even on a panel in the observing
// state, and an observed call is "S" whatever its direction.
QString IncomingKind(const SessionDetails& session, const SessionDetails& panelSession)
{
    if (session.missed)
        return "M";
    if (panelSession.callState == kCallStateServiceObserving)
        return "S";
    return session.outgoing ? "O" : "I";
}

// The session's own texts are tried before the panel's. With no conference names, a session called
// "Anna" and a panel showing "CONFERENCE 2" give "CONFERENCE 2". The mark is matched
// case-sensitively.
QString ConferenceRecordName(const SessionDetails& session, const SessionDetails& panelSession)
{
    if (!session.conferenceName.isEmpty())
        return session.conferenceName;
    if (session.displayName.contains(kConferenceMark))
        return session.displayName;
    if (!panelSession.conferenceName.isEmpty())
        return panelSession.conferenceName;
    if (panelSession.displayName.contains(kConferenceMark))
        return panelSession.displayName;
    // The last resort may be a plain caller name or empty; the record is written all the same.
    return session.displayName;
}

} // namespace

// Duration, state and observing data are read from the panel, so call this while the panel still
// holds the ending call. Each early return leaves just a trace and emits no signal.
void CallPanelContainer::SaveCallInHistory(const SessionDetails& session, CallPanel* panel)
{
    if (panel == nullptr) {
        WEQ_TRACE().SetLevel(kHistoryTraceError) << "Call panel is NULL, cannot save call in history";
        return;
    }
    Utils::CStringW telecommuteNumber;
    WEQConfigurationModule::GetSetting(kSettingTelecommuteNumber, telecommuteNumber);
    // 0 is not the telecommuter mode, so the check below stays off unless the setting puts that
    // mode here.
    int32_t loginMode = 0;
    WEQConfigurationModule::GetSetting(kSettingLoginMode, loginMode);
    // Looked for anywhere inside the remote address: 5551234 also matches 495551234.
    const QString number = ToQString(telecommuteNumber);
    // Without a telecommute number nothing is the check call; an empty text
    // would match every address.
    if (loginMode == kLoginModeTelecommuter && !number.isEmpty() && session.remoteAddress.contains(number)) {
        WEQ_TRACE().SetLevel(kHistoryTraceError)
            << " Check TC Device. Do not save to call history displayName = " << session.displayName
            << "telecommuterNumber = " << session.remoteAddress;
        return;
    }
    // One of the two texts is enough to keep the call; it is dropped only when both are empty.
    if (session.remoteAddress.isEmpty() && session.displayName.isEmpty()) {
        WEQ_TRACE().SetLevel(kHistoryTraceError)
            << "Do not save to call history displayName = " << session.displayName;
        return;
    }

    const SessionDetails panelSession = panel->getCallerDetails();
    QString workCodes;
    // Each code is followed by a space, so 12 and 7 give "12 7 " with a trailing space; no codes
    // give an empty text.
    for (const Utils::CStringW& code : session.workCodes)
        workCodes += ToQString(code) + " ";
    HashMapData remoteUser;
    // An outgoing call keeps its initial number even if the remote party's number differs: initial
    // 100 and remote 200 store 100.
    remoteUser.insert("farEndAddress", (session.outgoing && !session.initialNumber.isEmpty())
                                           ? session.initialNumber
                                           : session.getRemotePartyNumber());
    remoteUser.insert("name", CallRecordName(session, panelSession, panel->getSOInfo()));

    HashMapData record;
    record.insert("callHistoryId", QString::number(session.callId));
    record.insert("duration", QString::number(panel->getCallDuration()));
    record.insert("type", "voice");
    record.insert("missed", "N");
    record.insert("incoming", IncomingKind(session, panelSession));
    record.insert("startTime", QString::number(session.startTime));
    record.insert("callWorkCodes", workCodes);
    record.insert("remoteUsers", QVariantList{QVariant(remoteUser)});
    emit raiseSaveHistory(record, kContactListModeHistory);
}

// Unlike a call record, this one has no "farEndAddress" and no "callWorkCodes", so readers of the
// history must cope without these keys. The telecommute and empty-text checks are not applied here
// either.
void CallPanelContainer::SaveConferenceInHistory(const SessionDetails& session, CallPanel* panel)
{
    if (panel == nullptr) {
        WEQ_TRACE().SetLevel(kHistoryTraceError) << "Call panel is NULL, cannot save conference in history";
        return;
    }
    const SessionDetails panelSession = panel->getCallerDetails();
    // A panel without a conference name has its call duration recorded instead of a conference
    // duration.
    const int duration =
        panelSession.conferenceName.isEmpty() ? panel->getCallDuration() : panel->getConferenceDuration();
    // The earlier start wins, and 0 on the panel counts as unset: session 1000 with panel 900
    // gives 900, with panel 0 it stays 1000.
    uint32_t start = session.startTime;
    if (panelSession.startTime != 0 && panelSession.startTime < start)
        start = panelSession.startTime;

    HashMapData remoteUser;
    remoteUser.insert("name", ConferenceRecordName(session, panelSession));
    HashMapData record;
    record.insert("callHistoryId", QString::number(session.callId));
    record.insert("duration", QString::number(duration));
    record.insert("type", "voice");
    record.insert("missed", "N");
    record.insert("incoming", "C");
    record.insert("startTime", QString::number(start));
    record.insert("remoteUsers", QVariantList{QVariant(remoteUser)});
    emit raiseSaveHistory(record, kContactListModeHistory);
}
