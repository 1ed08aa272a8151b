// The presence manager's own presence: built from the agent's, the
// station's and the call's state and published through the mediator.
#include "agent/ui/appmanagers/PresenceManager.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/ui/appmanagers/BasePresenceMediator.h"
#include "message/PresenceMessages.h"

namespace {

constexpr int kPresenceErrorLevel = 3;
constexpr int kDeskPhoneLoginMode = 2;

enum Availability : int {
    kNone = -1,
    kOnline = 0,
    kOffline = 1,
    kAway = 2,
    kOnPhoneCall = 4,
    kOnConference = 5,
    kBusy = 6,
    kDoNotDisturb = 9,
};

const QString kAgent = QStringLiteral("Agent: ");
const QString kStation = QStringLiteral("Station: ");
const QString kOfflineText = QStringLiteral("Offline");
const QString kNoReasonCode = QStringLiteral("-1");

PresenceInfo Presence(int availability, const QString& note)
{
    PresenceInfo presence;
    presence.availability = availability;
    presence.note = note;
    return presence;
}

} // namespace

PresenceManager::PresenceManager(BasePresenceMediator* mediator) : m_mediator(mediator)
{
    if (!m_mediator) {
        WEQ_TRACE().SetLevel(kPresenceErrorLevel)
            << "Presence Manager is not properly initialized. Presence mediator is null.";
        return;
    }
    m_mediator->registerObserver();
    m_mediator->setPresenceManager(this);
}

// The mediator goes first and without the lock: its removal from the core
// adaptor's observers waits for an event being dispatched to this manager.
// The pointer is cleared only once it is gone, so that such an event reads
// it unchanged.
PresenceManager::~PresenceManager()
{
    delete m_mediator.get();
    (void)m_mediator.release();
}

bool PresenceManager::deskPhoneMode()
{
    return m_mediator->getLoginMode() == kDeskPhoneLoginMode;
}

QString PresenceManager::getNoteForReasonCode(int type, const QString& reasonCode)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    QString note;
    if (type == 0) {
        note = QStringLiteral("Aux");
    } else if (type == 1) {
        note = kOfflineText;
    } else {
        WEQ_TRACE().SetLevel(kPresenceErrorLevel) << "Incorrect reason code type.";
        return QString();
    }
    if (reasonCode == kNoReasonCode) {
        WEQ_TRACE().SetLevel(kPresenceErrorLevel) << "Could not find reason description for invalid reason code.";
        return note;
    }
    if (!m_mediator) {
        WEQ_TRACE().SetLevel(kPresenceErrorLevel) << "Could not retrieve necessary info";
        return note;
    }
    for (const auto& record : m_mediator->getReasonCodes(type)) {
        if (record.value(QStringLiteral("value")).toString() == reasonCode)
            note += QStringLiteral(" - ") + record.value(QStringLiteral("description")).toString();
    }
    return note;
}

void PresenceManager::updateSelfPresenceFromAgentState(int agentState, bool logoutInProgress, const QString& reasonCode)
{
    WEQ_TRACE() << "Enter, agentState = " << agentState << ", isLogoutInProgress = " << logoutInProgress;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_mediator) {
        WEQ_TRACE().SetLevel(kPresenceErrorLevel) << "Could not retrieve necessary info";
        return;
    }
    if (deskPhoneMode())
        return;
    m_agentState = agentState;
    m_reasonCode = reasonCode;
    if (agentState == 0 && m_mediator->getPresenceState() == 2 && !logoutInProgress) {
        updateSelfPresenceFromStationState(m_stationState, true);
        return;
    }
    PresenceInfo presence;
    switch (agentState) {
    case 0:
        presence = Presence(kOffline, logoutInProgress ? kOfflineText : kAgent + getNoteForReasonCode(1, reasonCode));
        break;
    case 1:
        presence = Presence(kOnline, kAgent + QStringLiteral("Ready"));
        break;
    case 3:
        presence = Presence(kAway, kAgent + getNoteForReasonCode(0, reasonCode));
        break;
    case 5:
        presence = Presence(kBusy, kAgent + QStringLiteral("After call work"));
        break;
    case 7:
        presence = Presence(kDoNotDisturb, kAgent + QStringLiteral("Do not disturb"));
        break;
    case 4:
    case 6:
        break;
    default:
        WEQ_TRACE().SetLevel(kPresenceErrorLevel) << "Incorrect agent state.";
        break;
    }
    updateLocalUserPresenceInfo(presence);
}

void PresenceManager::updateSelfPresenceFromStationState(int stationState, bool needUpdate)
{
    WEQ_TRACE() << "Enter, stationState = " << stationState << ", needUpdate = " << needUpdate;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_mediator) {
        WEQ_TRACE().SetLevel(kPresenceErrorLevel) << "Could not retrieve necessary info";
        return;
    }
    if (deskPhoneMode())
        return;
    if (needUpdate) {
        const QString agentOffline = QStringLiteral(", ") + kAgent + kOfflineText;
        PresenceInfo presence;
        if (stationState == 0)
            presence = Presence(kOffline, kOfflineText);
        else if (stationState == 1)
            presence = Presence(kOnPhoneCall, kStation + QStringLiteral("On a call") + agentOffline);
        else if (stationState == 2)
            presence = Presence(kOnline, kStation + QStringLiteral("Available") + agentOffline);
        updateLocalUserPresenceInfo(presence);
    }
    m_stationState = stationState;
}

void PresenceManager::updateSelfPresenceFromSession(const SessionDetails& session)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_mediator) {
        WEQ_TRACE().SetLevel(kPresenceErrorLevel) << "Could not retrieve necessary info";
        return;
    }
    if (deskPhoneMode())
        return;
    const QString prefix =
        m_mediator->getPresenceState() == 2 && m_agentState == 0 ? kAgent + kOfflineText : QString();
    // The note of the station's call, with the agent's part when the
    // station decides.
    const auto callNote = [&prefix](const QString& text) {
        return prefix.isEmpty() ? kAgent + text : kStation + text + QStringLiteral(", ") + prefix;
    };
    PresenceInfo presence = m_selfPresence;
    const int availability = presence.availability;
    if (availability == kOnline || availability == kOnPhoneCall || availability == kOnConference) {
        switch (session.callState) {
        case kCallStateActive:
        case kCallStateHeld:
        case kCallStateConsultTransfer:
        case kCallStateConsultConference:
            presence.note = callNote(session.kxzName.isEmpty() ? QStringLiteral("On a call") : QStringLiteral("On ACD call"));
            break;
        case kCallStateIdle:
            if (m_agentState == 0)
                presence.note = kStation + QStringLiteral("Available") + QStringLiteral(", ") + prefix;
            else if (m_agentState == 1)
                presence.note = kAgent + QStringLiteral("Ready");
            break;
        case kCallStateServiceObserving:
            presence.note = callNote(QStringLiteral("Service Observing"));
            break;
        default:
            break;
        }
    }
    updateLocalUserPresenceInfo(presence);
}

void PresenceManager::updateLocalUserPresenceInfo(const PresenceInfo& presence)
{
    WEQ_TRACE() << "Enter";
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_mediator) {
        WEQ_TRACE().SetLevel(kPresenceErrorLevel) << "Could not retrieve presence mediator";
        return;
    }
    if (deskPhoneMode())
        return;
    if (presence.availability != m_selfPresence.availability)
        generateSetPresenceAvailabilityRequest(presence.availability);
    if (presence.note != m_selfPresence.note)
        generateSetPresenceNoteRequest(presence.note);
}

// "Online" is published as no availability.
void PresenceManager::generateSetPresenceAvailabilityRequest(int availability)
{
    WEQ_TRACE() << "Enter";
    Msg::CSetPresenceAvailabilityRequest request;
    request.automatic = false;
    request.availability = availability == kOnline ? kNone : availability;
    m_mediator->sendRequest(&request);
}

void PresenceManager::generateSetPresenceNoteRequest(const QString& note)
{
    WEQ_TRACE() << "Enter";
    Msg::CSetPresenceNoteRequest request;
    request.presenceNote = ToCString(note);
    m_mediator->sendRequest(&request);
}
