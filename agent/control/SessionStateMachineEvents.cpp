// The session state machine: the station's call events, the published call
// state, the caller's names and the user-to-user data.
#include "agent/control/SessionStateMachine.h"

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/SessionServices.h"
#include "agent/control/SessionsManager.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "endpoint/IClientPlatform.h"
#include "manager/message/MessageManager.h"
#include "message/CallMiscMessages.h"

#include <QDateTime>
#include <QHostAddress>

#include <algorithm>

namespace {

constexpr int kInfoLevel = 6;
constexpr int kWarningLevel = 4;
constexpr int kCriticalLevel = 2;
constexpr int kBridgedOnCallLine = 2;
constexpr int kIncomingRingingLine = 5;
constexpr int kRingingLine = 6;
// The call was routed through a KXZ.
constexpr int kRedirectKxz = 8;
constexpr int kExtensionLengths = 323;
// Used when the setting yields no positive length.
constexpr int kDefaultExtensionLength = 5;

// An unset value becomes a null string, so callers can test isEmpty() for both an unset and an
// empty text.
QString OptionalText(const Utils::COptional<Utils::CStringW>& value)
{
    return value.IsSet() ? ToQString(value.Get()) : QString();
}

uint32_t NowSeconds()
{
    return static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch());
}

bool SessionOnSip()
{
    return WEQConfigurationModule::GetSignaling() == SessionValues::kSipSignaling;
}

// Four numbers from 0 to 255 separated by dots.
bool DottedIpv4(const QString& text)
{
    const QStringList parts = text.split('.');
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        bool number = false;
        const int value = part.toInt(&number);
        if (!number || value < 0 || value > 255)
            return false;
    }
    return true;
}

// Cut before the first "@", then without everything up to the first ":".
QString UserPart(QString text)
{
    // The host goes first, because its port has a colon too. "sip:4012@host:5060" becomes
    // "sip:4012" and then "4012"; with the colon cut first, "4012@host:5060" would leave "5060".
    const int at = text.indexOf('@');
    if (at >= 0)
        text.truncate(at);
    const int colon = text.indexOf(':');
    if (colon >= 0)
        text.remove(0, colon + 1);
    return text;
}

// A consult target as it is matched: its first number. Empty for none.
QString TargetNumber(const QString& target)
{
    // "4012,4013" gives "4012", and "-1" gives an empty text, which checkConsultTargets takes as
    // no target.
    const QString first = target.section(',', 0, 0);
    return first == "-1" ? QString() : first;
}

WEQAUserInterfaceController* SessionHub()
{
    return WEQAUserInterfaceController::Instance();
}

} // namespace

// The trace comes before the comparison, so events for other sessions are logged as well. A
// handler that gets false back must leave its details untouched.
bool CSessionStateMachine::ownEvent(const char* text, int connectionId) const
{
    WEQ_TRACE().SetLevel(kInfoLevel) << text << connectionId;
    return connectionId == m_sessionId;
}

// Sends a full snapshot of m_SessionDetails rather than a difference. Callers therefore finish
// their changes to the state and the details first; a field set afterwards stays unseen until the
// next publication.
void CSessionStateMachine::publishSessionInfo()
{
    const SessionDetails& d = m_SessionDetails;
    CGenericCallSessionInformation info;
    info.connectionId = d.callId;
    info.conferenceId = d.conferenceId;
    // The first match wins: an ended call is "ended" whatever its state, and ignored counts only
    // while the call is Alerting. A call that was ignored and then established goes out under the
    // name of its state.
    info.callState = ToCString(d.sessionEnded                     ? "ended"
                               : m_state == Alerting && d.ignored ? "ignored"
                                                                  : stateName(m_state));
    info.Muted = d.muted;
    info.Remote = d.remote;
    info.Ignored = d.ignored;
    info.SessionEnded = d.sessionEnded;
    info.PrivacyIdSet = d.privacyIdSet;
    info.RemotePartyName = ToCString(d.displayName);
    info.RemotePartyNumber = ToCString(d.getRemotePartyNumber());
    info.uuiInfo = ToCString(d.uuiInfo);
    info.uuiData.XKLD = ToCString(d.xkld);
    info.uuiData.XKLD2 = ToCString(d.xkld2);
    info.uuiData.ZUOP = ToCString(d.zuop);
    info.uuiData.InKXZTime = ToCString(d.inKxzTime);
    info.uuiData.CollectedDigits = ToCString(d.collectedDigits);
    info.uuiData.KXZName = ToCString(d.kxzName);
    Msg::CGenericCallSessionInformationChangedEvent event;
    event.SessionInfo = info;
    IClientPlatform::GetInstance()->GetMessageManager()->SendMessage(&event, 0);
}

// The later assignment wins, so a contact's name replaces the name sent by the station. With all
// three names empty the former displayName stays. The two-argument arg() fills both places in one
// pass, so a "%2" inside a first name is not expanded.
void CSessionStateMachine::updateDisplayName()
{
    SessionDetails& d = m_SessionDetails;
    if (!d.remoteName.isEmpty())
        d.displayName = d.remoteName;
    if (!d.firstName.isEmpty() || !d.lastName.isEmpty())
        d.displayName = QString("%1 %2").arg(d.firstName, d.lastName);
}

// Each early return leaves firstName, lastName and presence as they were. A caller that stores
// another party's number has to clear the two names itself, as CallUpdated does, or
// updateDisplayName would go on showing the former contact.
void CSessionStateMachine::setNameFromLocalContact()
{
    SessionDetails& d = m_SessionDetails;
    if (d.remoteAddress.isEmpty()) {
        WEQ_TRACE() << "Caller number is empty";
        return;
    }
    if (d.conferenceId != -1) {
        WEQ_TRACE() << "Conference call, no need to search it in contacts";
        return;
    }
    const QMap<QString, QString> item = SessionServices().FindContactListItemByPhone(d.remoteAddress, 0);
    if (item.isEmpty()) {
        WEQ_TRACE() << "Contact not found by phone number = " << d.remoteAddress;
        return;
    }
    d.firstName = item.value("firstName");
    d.lastName = item.value("lastName");
    d.presence = SessionServices().GetPresenceInfo(item.value("work"));
}

// Works on SIP only and tries the sources in order: parsed data, then text marked as hex, then
// plain text in desk phone mode. Digits handed over by the event are stored first, so they take
// precedence over those in the parsed data. consultCall must be up to date before the call, since
// it decides which field fills xkld.
void CSessionStateMachine::setAdditionalCallInfo(const QString& uuiInfo, const QString& rawUuiInfo,
                                                 const QString& collectedDigits, const CUserToUserInformation* uuiData)
{
    if (!SessionOnSip())
        return;
    SessionDetails& d = m_SessionDetails;
    if (!collectedDigits.isEmpty())
        d.collectedDigits = collectedDigits;
    if (uuiInfo.isEmpty() && rawUuiInfo.isEmpty()) {
        WEQ_TRACE() << "UUI is empty.";
        return;
    }
    // The position of the mark is also the length of the data before it: "00C8;encoding=hex" gives
    // 4, and left(4) gives "00C8". Without the mark the result is -1.
    const int encoding = uuiInfo.indexOf(";encoding=hex", 0, Qt::CaseInsensitive);
    if (uuiData) {
        WEQ_TRACE() << "UUI Data is presented. Applying parsed data.";
        // The first name found is kept. Data that comes with a later update does not replace it,
        // so m_calledKxz, by which CallEstablished looks up the greeting, stays the same.
        if (m_calledKxz.isEmpty() && d.kxzName.isEmpty()) {
            d.kxzName = ToQString(uuiData->KXZName);
            m_calledKxz = d.kxzName;
        }
        if (d.collectedDigits.isEmpty())
            d.collectedDigits = ToQString(uuiData->CollectedDigits);
        const QString xkld2 = ToQString(uuiData->XKLD2);
        // In a consult call a filled XKLD2 takes the place of XKLD. If it is empty, or the call is
        // no consult, XKLD is used.
        d.xkld = d.consultCall && !xkld2.isEmpty() ? xkld2 : ToQString(uuiData->XKLD);
        d.xkld2 = xkld2;
        d.zuop = ToQString(uuiData->ZUOP);
        d.inKxzTime = ToQString(uuiData->InKXZTime);
        d.uuiInfo = encoding == -1 ? rawUuiInfo : uuiInfo.left(encoding);
        return;
    }
    if (encoding >= 0) {
        WEQ_TRACE().SetLevel(kWarningLevel) << "UUI Data is empty, but we have hex-encoded UUI.";
        d.uuiInfo = uuiInfo.left(encoding);
        return;
    }
    WEQ_TRACE() << "UUI encoding is missed: " << uuiInfo;
    if (WEQConfigurationModule::GetLoginMode() != SessionValues::kDeskPhoneMode)
        return;
    WEQ_TRACE() << "Shared Control is used. Trying to apply UUI as an ASCII-encoded data.";
    // "4012#" passes and is stored as collected digits as well as in zuop and uuiInfo. "40a2"
    // fails and goes to the last two alone.
    const bool digits =
        std::all_of(uuiInfo.begin(), uuiInfo.end(), [](QChar c) { return (c >= '0' && c <= '9') || c == '#'; });
    if (digits) {
        WEQ_TRACE() << "UUI is matched with Collected Digits format. Applying.";
        d.collectedDigits = uuiInfo;
    }
    d.zuop = uuiInfo;
    d.uuiInfo = uuiInfo;
}

// Picks the shortest positive length of a comma-separated setting, so that numbers written with
// different prefixes can still be matched by their tail. With "7, 4,5" the length is 4, and
// "5554012" gives "4012". Parts that are not numbers convert to 0 and are skipped. A number
// shorter than the length comes back whole.
QString CSessionStateMachine::lastExtensionDigits(const QString& number)
{
    Utils::CStringW setting;
    WEQConfigurationModule::GetSetting(kExtensionLengths, setting);
    int length = 0;
    for (const QString& part : ToQString(setting).split(',')) {
        const int value = part.trimmed().toInt();
        if (value > 0 && (length == 0 || value < length))
            length = value;
    }
    return number.right(length > 0 ? length : kDefaultExtensionLength);
}

void CSessionStateMachine::CallInitiated(const Msg::CSessionCreatedEvent& event)
{
    if (!ownEvent("Initiated call. Conn ID: ", event.connectionId))
        return;
    SessionDetails& d = m_SessionDetails;
    // An event without a line appearance gives -1, which matches none of the line states below, so
    // the call is treated as one that rings at the far end.
    const int line = event.lineAppearance.IsSet() ? static_cast<int>(event.lineAppearance.Get().state) : -1;
    if (line == kBridgedOnCallLine) {
        m_state = Bridged;
        d.callState = kCallStateBridged;
    } else if (line == kIncomingRingingLine || line == kRingingLine) {
        m_state = Alerting;
        d.callState = kCallStateRinging;
    } else {
        m_state = RemoteAlerting;
        d.callState = kCallStateInitiated;
    }
    d.outgoing = event.outgoing;
    d.remoteAddress = ToQString(event.remoteAddress);
    // The initial number is read here and cleared below, so that the next call created does not
    // pick up the number meant for this one.
    d.initialNumber = SessionServices().GetInitialNumber();
    d.remoteName = ToQString(event.remoteUserName);
    d.initialRemoteName = d.remoteName;
    d.remote = event.remoteSession;
    d.startTime = NowSeconds();
    d.autoAnswer = event.isAutoAnswer;
    SessionServices().ClearInitialNumber();
    // Must follow the assignments of remoteAddress and remoteName, because it looks up the contact
    // by the address and builds the display name from both. It also publishes, so the details are
    // out before raiseAdd announces the call.
    callDetailsArrived(event);
    raiseAdd();
}

// Takes the same path as CallInitiated, but the state is Alerting without a look at the line
// appearance, and the initial number and initial name are left alone.
void CSessionStateMachine::IncomingCall(const Msg::CIncomingSessionEvent& event)
{
    if (!ownEvent("Incoming call. Conn ID: ", event.connectionId))
        return;
    SessionDetails& d = m_SessionDetails;
    m_state = Alerting;
    d.callState = kCallStateRinging;
    d.outgoing = false;
    d.remoteAddress = ToQString(event.remoteAddress);
    d.remoteName = ToQString(event.remoteUserName);
    d.remote = event.remoteSession;
    d.startTime = NowSeconds();
    callDetailsArrived(event);
    raiseAdd();
}

// Serves the created and the incoming event alike, so both types need the members read here under
// the same names. It completes what the caller has stored, then publishes; raising the add is left
// to the caller.
template <class Event>
void CSessionStateMachine::callDetailsArrived(const Event& event)
{
    SessionDetails& d = m_SessionDetails;
    if (SessionOnSip()) {
        if (event.redirectReason.IsSet() && event.redirectReason.Get() == kRedirectKxz) {
            d.kxzName = OptionalText(event.redirectName);
            if (m_calledKxz.isEmpty() && !d.kxzName.isEmpty())
                m_calledKxz = d.kxzName;
        }
        // Dropping the old features first keeps a repeated event from adding to them. The actions
        // and labels are read after the loop, when the session's new features are in place.
        SessionServices().DropTramelFeaturesForSession(m_sessionId);
        for (int i = 0; i < static_cast<int>(event.qeltoTramelFeature.GetCount()); ++i)
            SessionServices().AddTramelFeatureForSession(m_sessionId, *event.qeltoTramelFeature.GetAt(i));
        d.tramelActions = SessionServices().GetTramelActionsForSession(m_sessionId);
        d.tramelLabels = SessionServices().GetTramelLabelsForSession(m_sessionId);
    }
    // The lookup comes before updateDisplayName, which reads the names it stores.
    setNameFromLocalContact();
    updateDisplayName();
    const QString reason = OptionalText(event.reasonText);
    // Has to come before setAdditionalCallInfo, which reads consultCall to choose between XKLD and
    // XKLD2. The flag is set here and not cleared by another reason.
    if (reason == "ConsultationCall" || reason == "InitiateConference")
        d.consultCall = true;
    setAdditionalCallInfo(OptionalText(event.uuiInfo), OptionalText(event.rawUuiInfo),
                          OptionalText(event.collectedDigits), event.uuiData.IsSet() ? &event.uuiData.Get() : nullptr);
    d.reasonText = reason;
    publishSessionInfo();
}

// Marks the call as outgoing and takes the delivered party as the initial one. CallUpdated later
// compares new numbers with initialNumber and may replace initialRemoteName.
void CSessionStateMachine::CallDelivered(const Msg::CDeliveredEvent& event)
{
    if (!ownEvent("Call delivered. Conn ID: ", event.connectionId))
        return;
    SessionDetails& d = m_SessionDetails;
    m_state = RemoteAlerting;
    d.callState = kCallStateDelivered;
    d.outgoing = true;
    d.remoteAddress = ToQString(event.RemoteAddress);
    d.initialNumber = d.getRemotePartyNumber();
    d.remoteName = ToQString(event.remoteUserName);
    d.initialRemoteName = d.remoteName;
    setNameFromLocalContact();
    updateDisplayName();
    publishSessionInfo();
    raiseAdd();
}

void CSessionStateMachine::CallEstablished(const Msg::CEstablishedEvent& event)
{
    if (!ownEvent("Call established. Conn ID: ", event.connectionId))
        return;
    SessionDetails& d = m_SessionDetails;
    // Kept because m_state is overwritten on the next line, while the consult test below and
    // startGreetingOnAnswer need to know what the call was before.
    const int previous = m_state;
    m_state = d.remote ? Bridged : Established;
    WEQ_TRACE() << "CSessionStateMachine::GetGreetingFilePath";
    // Looked up before the lock is taken, so the mutex is held just for the assignment.
    const QString greeting = SessionServices().GetGreetingFilePathByKXZ(m_calledKxz);
    {
        // A delay thread of an earlier answer may still read it.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_greetingFilePath = greeting;
    }
    // A call already established that waits for its consult call is
    // reported established again when the far end changes its media before
    // the consult holds it: it goes on waiting, and its consult with it.
    const bool waitsForConsult =
        previous == Established && d.waitingForConsult && d.callState == kCallStateWaitConsult;
    d.callState = waitsForConsult ? kCallStateWaitConsult : activeCallState();
    // Comes after the choice above, so an observed session shows as service observing even if it
    // was active or waiting for a consult.
    if (SessionServices().isSOSession(m_sessionId)) {
        WEQ_TRACE() << "Service Observing Session : " << m_sessionId;
        d.callState = kCallStateServiceObserving;
        if (!SessionOnSip())
            d.remoteAddress = SessionServices().soEntity();
    }
    // In SIP a call being moved into a conference is established in it
    // before the move's answer comes: it takes the conference now, so that
    // the windows never see it active outside the conference whose other
    // calls are active with it (they would draw those held).
    if ((m_moveState & kMovingToConference) != 0 && event.conferenceId.IsSet() && event.conferenceId.Get() != -1 &&
        SessionOnSip())
        d.conferenceId = event.conferenceId.Get();
    publishSessionInfo();
    raiseUpdate();
    // Comes last: the greeting's path is stored and the established state published by now, and
    // the previous state lets it tell a fresh answer from a repeated report.
    startGreetingOnAnswer(previous);
}

// Takes the name and number from the event on SIP, and otherwise from the line's display with the
// event as fallback. Then the call is handled either as a conference or as a single party, and
// last come the pending consults and the publication. Empty names and numbers do not erase the
// stored ones in the single-party branch.
void CSessionStateMachine::CallUpdated(const Msg::CSessionUpdatedEvent& event)
{
    if (!ownEvent("Call updated. Conn ID: ", event.connectionId))
        return;
    SessionDetails& d = m_SessionDetails;
    // Read before the conference fields change, so that the end of the method can tell that the
    // call has left its conference and restart its time.
    const bool wasConference = d.isConferenceCall();
    const QString remoteUserName = OptionalText(event.remoteUserName);
    const QString remoteAddress = OptionalText(event.remoteAddress);
    const int eventCallState = event.CallState.IsSet() ? event.CallState.Get() : -1;
    QString name;
    QString number;
    if (SessionOnSip()) {
        if (SessionServices().isSOSession(m_sessionId)) {
            WEQ_TRACE() << "Service Observing Session : " << m_sessionId;
            d.callState = kCallStateServiceObserving;
        }
        name = remoteUserName.trimmed();
        number = remoteAddress.trimmed();
    } else {
        QString kxz;
        if (m_lineAppearance) {
            m_lineAppearance->parseDisplay();
            name = m_lineAppearance->getName();
            number = m_lineAppearance->getNumber();
            // Leaves before anything is stored, so such an update changes no details and is not
            // published.
            if (eventCallState == 1 && (name.contains("CONFERENCE") || number.contains("CONFERENCE")))
                return;
            kxz = m_lineAppearance->getCalledParty();
        }
        d.kxzName = kxz;
        // The event fills in when the display gave neither name nor number. State 2 is enough by
        // itself; state 3 counts while no address is known, so it cannot replace one already
        // stored.
        if (name.isEmpty() && number.isEmpty() && !remoteAddress.isEmpty() &&
            (eventCallState == 2 || (eventCallState == 3 && d.remoteAddress.isEmpty()))) {
            name = remoteUserName.trimmed();
            number = remoteAddress.trimmed();
        }
        if (remoteUserName.contains("CONFERENCE") && remoteAddress.isEmpty() &&
            (d.callState == kCallStateActive || d.callState == kCallStateHeld))
            name = remoteUserName.trimmed();
        if (m_calledKxz.isEmpty() && !d.kxzName.isEmpty())
            m_calledKxz = d.kxzName;
        // An observing call keeps the observed entity as its number, whatever the display or the
        // event supplied.
        if (d.callState == kCallStateServiceObserving)
            number = SessionServices().soEntity();
    }

    if (event.conferenceId.IsSet() && remoteUserName.contains("CONFERENCE")) {
        d.conferenceId = event.conferenceId.Get();
        d.conferenceName = remoteUserName.trimmed();
        d.remoteName = d.conferenceName;
        updateDisplayName();
        // With the first party forgotten, an outgoing call that later leaves the conference can
        // record a first party again.
        d.firstRemoteAddress.clear();
        d.firstDisplayName.clear();
        CSessionsManager* sessions = CSessionsManager::instance();
        sessions->updateConferenceName(d.conferenceId, d.conferenceName);
        ConferenceSessionDetails* conference = sessions->getConferenceSessionDetails(d.conferenceId);
        if (conference && conference->participantsKnown) {
            // "CONFERENCE" has ten characters, so in "CONFERENCE 3" the space is at index 10 and
            // the digit at 11, which gives a count of 3. The size test keeps at(11) within the
            // text; a shorter name or another character there gives 0.
            const QChar count = d.conferenceName.size() > 11 ? d.conferenceName.at(11) : QChar();
            conference->setPartyCount(count.isDigit() ? count.digitValue() : 0);
        }
    } else {
        d.conferenceName.clear();
        if (!name.isEmpty())
            d.remoteName = name;
        if (!number.isEmpty()) {
            // The key is for comparing and the text for storing: "+1-555-4012" gives the key
            // "15554012" and the text "+15554012". Only the key loses its plus sign, so it is
            // found in a stored address with or without one.
            QString key = number;
            key.remove('+').remove('-');
            QString text = number;
            text.remove('-');
            key = UserPart(key);
            text = UserPart(text);
            // Containment, not equality: when "5554012" is stored and "4012" arrives, the longer
            // form stays, along with the contact's names.
            if (!d.remoteAddress.contains(key)) {
                // On SIP an IP address does not replace the stored number. In other texts the dots
                // are separators and are removed, so "555.4012" is stored as "5554012".
                if (!(DottedIpv4(text) && SessionOnSip())) {
                    text.remove('.');
                    d.remoteAddress = text;
                }
                // The names belong to the former number. If the lookup below finds no contact it
                // leaves them alone, and they would then hide the new remoteName.
                d.firstName.clear();
                d.lastName.clear();
            }
        }
        setNameFromLocalContact();
        updateDisplayName();
        if (!ToQString(event.reasonText).isEmpty())
            d.reasonText = ToQString(event.reasonText);
        setAdditionalCallInfo(OptionalText(event.uuiInfo), OptionalText(event.rawUuiInfo),
                              OptionalText(event.collectedDigits),
                              event.uuiData.IsSet() ? &event.uuiData.Get() : nullptr);
        // reasonText keeps its former value when the event has none, so the flag can stay true
        // over several updates of a consult call.
        d.consultUpdated = d.reasonText == "Updated" && d.consultCall;
        if (d.outgoing) {
            const bool noFirst = d.firstRemoteAddress.isEmpty() && d.firstDisplayName.isEmpty();
            if (!SessionOnSip()) {
                // Outside SIP the first party is also renewed while the new name begins with the
                // stored one: "Ann" followed by "Ann Lee" replaces both fields. An unrelated name
                // leaves them as they are.
                if ((noFirst || d.displayName.startsWith(d.firstDisplayName)) && m_lineAppearance &&
                    !m_lineAppearance->getNumber().isEmpty()) {
                    d.firstRemoteAddress = d.remoteAddress;
                    d.firstDisplayName = d.displayName;
                }
                // Matches by the tail of the number dialled: with an extension length of 4, an
                // initial number of "5554012" is found in "4012", and the name now shown becomes
                // the initial one.
                if (number.contains(lastExtensionDigits(d.initialNumber)))
                    d.initialRemoteName = d.displayName;
            } else if (noFirst && !number.isEmpty()) {
                // On SIP the first party is recorded once and then kept, until the conference
                // branch above clears it.
                d.firstRemoteAddress = d.remoteAddress;
                d.firstDisplayName = d.displayName;
                if (number.contains(lastExtensionDigits(d.initialNumber)))
                    d.initialRemoteName = d.displayName;
            }
        }
    }
    // Needs the address just stored and may change callState and conferenceId, so it runs between
    // the branches above and the publication.
    checkConsultTargets();
    if (wasConference && !d.isConferenceCall())
        d.startTime = NowSeconds();
    publishSessionInfo();
    raiseUpdate();
}

// Recognizes the consult call by its address: with the target "4012,4013", an address of "5554012"
// matches on "4012". The operation to be completed is then registered under the waiting call's id,
// with this session as the other party. A transfer is tested first, so one update starts at most
// one of the two operations.
void CSessionStateMachine::checkConsultTargets()
{
    SessionDetails& d = m_SessionDetails;
    // "-1" and an empty first number mean no consult is pending: every
    // address would hold them.
    const QString transfer = TargetNumber(m_transferTarget);
    const QString conference = TargetNumber(m_conferenceTarget);
    CSessionsManager* sessions = CSessionsManager::instance();
    if (!transfer.isEmpty() && d.remoteAddress.contains(transfer)) {
        d.consultOperation = 1;
        d.callState = kCallStateConsultTransfer;
        WEQ_TRACE() << "Save pending transfer complete operation";
        const int waiting = sessions->getWaitConsultCallId();
        SessionServices().InitiateOperationCompleteWaiting(
            waiting, OperationDetails::kTransferComplete,
            std::make_shared<OperationDetails::TransferCompleteOperationDetails>(waiting, m_sessionId));
        SessionHub()->raiseProcessScreenPopForOperation(sessions->getSessionDetails(waiting),
                                                        kSessionOperationTransferConsultAnswered, QString());
        // Clearing the target keeps the next update of the same call from registering the
        // operation again.
        m_transferTarget = "-1";
    } else if (!conference.isEmpty() && d.remoteAddress.contains(conference)) {
        d.consultOperation = 2;
        d.callState = kCallStateConsultConference;
        // Set before the operation's details are built below, since they take the conference id
        // from here.
        d.conferenceId = SessionServices().OneStepConferenceId();
        WEQ_TRACE() << "Save pending conference complete operation";
        const int waiting = sessions->getWaitConsultCallId();
        SessionServices().InitiateOperationCompleteWaiting(
            waiting, OperationDetails::kConferenceComplete,
            std::make_shared<OperationDetails::ConferenceCompleteOperationDetails>(d.conferenceId, m_sessionId));
        SessionHub()->raiseProcessScreenPopForOperation(sessions->getSessionDetails(waiting),
                                                        kSessionOperationConferenceConsultAnswered, QString());
        m_conferenceTarget = "-1";
    }
}

void CSessionStateMachine::CallEnded(const Msg::CSessionEndedEvent& event)
{
    if (ownEvent("Call ended. Conn ID: ", event.connectionId))
        CallEnd(event.missed);
}

void CSessionStateMachine::CallHeld(const Msg::CHeldEvent& event)
{
    if (ownEvent("Held call. Conn ID: ", event.connectionId))
        CallHeld();
}

void CSessionStateMachine::CallUnheld(const Msg::CUnheldEvent& event)
{
    if (!ownEvent("Unheld call. Conn ID: ", event.connectionId))
        return;
    // The call is established and published before the operation that waited for the resume is
    // completed.
    CallUnheld();
    if (m_SessionDetails.sessionOperation == kSessionOperationOnResume)
        SessionServices().CompletePendingOperationAfterUnhold(m_sessionId);
}

void CSessionStateMachine::ConferenceEnded(const Msg::CConferenceEndedEvent& event)
{
    // Called for its trace alone: it is given this session's own id, and the event is matched by
    // conference below.
    ownEvent("Conference ended. Conn ID: ", m_sessionId);
    if (m_SessionDetails.conferenceId != -1 && m_SessionDetails.conferenceId == event.conferenceId) {
        m_SessionDetails.conferenceId = -1;
        publishSessionInfo();
        raiseUpdate();
    }
    m_moveState = 0;
}

void CSessionStateMachine::SessionMovedToConference(const Msg::CMoveSessionToConferenceResponse& response)
{
    WEQ_TRACE() << "Enter";
    // Stays 0 if the setting cannot be read. The exception is logged and the handler goes on with
    // that value.
    int signaling = 0;
    try {
        signaling = WEQConfigurationModule::GetSignaling();
    } catch (const std::exception& error) {
        WEQ_TRACE().SetLevel(SessionValues::kLogError) << error.what();
    } catch (...) {
        WEQ_TRACE().SetLevel(kCriticalLevel) << "Unexpected exception";
    }
    // In SIP every call moved in belongs to the conference (the legs of a
    // conference the station mixes itself are all active), and the windows
    // learn it at once; in H.323 only the one-step conference's destination.
    const bool sip = signaling == SessionValues::kSipSignaling;
    const int party = sip ? response.connectionId : SessionServices().OneStepConferenceDestinationId();
    // The last test skips a call that already has this conference, for instance because
    // CallEstablished stored it during the move, so no second update goes out.
    if (party == -1 || party != m_sessionId || m_SessionDetails.conferenceId == response.conferenceId)
        return;
    m_SessionDetails.conferenceId = response.conferenceId;
    if (!sip)
        return;
    publishSessionInfo();
    raiseUpdate();
}

// An event without a mute value leaves the flag as it was. The change is published, but no update
// is raised.
void CSessionStateMachine::MuteStateChanged(const Msg::CMuteStateEvent& event)
{
    WEQ_TRACE() << "Enter";
    if (!event.audioMuted.IsSet() || event.connectionId == -1 || event.connectionId != m_sessionId)
        return;
    m_SessionDetails.muted = event.audioMuted.Get();
    publishSessionInfo();
}

// The event serves as a signal and its content is not read; the values come from the line
// appearance.
void CSessionStateMachine::PhoneDisplayChanged(const Msg::CPhoneDisplayEvent& /*event*/)
{
    WEQ_TRACE() << "Enter";
    if (!m_lineAppearance)
        return;
    SessionDetails& d = m_SessionDetails;
    bool changed = false;
    // An empty value does not erase a field, and an equal one does not count as a change. One real
    // change among the three is enough to publish, and a display event that brings nothing new
    // ends without a message.
    const auto take = [&changed](const QString& value, QString& field) {
        if (!value.isEmpty() && value != field) {
            field = value;
            changed = true;
        }
    };
    take(m_lineAppearance->getData(), d.uuiInfo);
    take(m_lineAppearance->getInfo(), d.collectedDigits);
    take(m_lineAppearance->getXkld(), d.xkld);
    if (!changed)
        return;
    publishSessionInfo();
    raiseUpdate();
}

// m_state is not touched. If the call is still Alerting, the publication reports it as "ignored";
// in another state just the Ignored flag shows it.
void CSessionStateMachine::SessionDenied(const Msg::CSessionDeniedEvent& event)
{
    WEQ_TRACE() << "Enter";
    if (event.connectionId != m_sessionId)
        return;
    m_SessionDetails.ignored = true;
    publishSessionInfo();
}
