#pragma once
// The application's side of presence: publishes the signed-in user's own
// presence (an availability and a note) derived from the agent's work
// state, the station's state and the current call; subscribes the
// contacts' presence and keeps it with the user's own as the core reports
// them; and announces every change through four signals. It reaches the
// core only through its mediator, which it owns.
//
// Threads: the core's events arrive on the core adaptor's listener thread
// "tCWEQAgent", the updates and queries on the GUI thread; one re-entrant
// lock guards the state for each operation's whole run. Signals are
// emitted on the causing thread; the bridge receives them queued.
#include "agent/bridge/application/AppManagerFactory.h"
#include "agent/ui/base/UiRecords.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <mutex>

class BasePresenceMediator;
class CPresenceData;
class CContactInfo;
namespace Msg {
class CLocalUserPresenceEvent;
class CPresenceConnectionStatusEvent;
class CPresenceConnectionStatusUpdateEvent;
class CPresenceDataExpiredEvent;
class CPresenceEvent;
class CPresenceSyncEvent;
} // namespace Msg

class PresenceManager : public QObject, public IPresenceManager {
    Q_OBJECT
public:
    using ContactRecord = QHash<QString, QVariant>;

    // Takes ownership of the mediator and registers through it for the
    // core's presence events; without one, presence is off.
    explicit PresenceManager(BasePresenceMediator* mediator);
    ~PresenceManager() override;

    // Agent states 0 offline, 1 ready, 3 aux, 5 after-call work, 7 aux with
    // the do-not-disturb reason code.
    void updateSelfPresenceFromAgentState(int agentState, bool logoutInProgress, const QString& reasonCode) override;
    // Station states 0 unregistered, 1 active call, 2 idle; without
    // needUpdate only stored.
    void updateSelfPresenceFromStationState(int stationState, bool needUpdate) override;
    void updateSelfPresenceFromSession(const SessionDetails& session) override;
    // Subscribes the contacts by their "work" numbers.
    void requestPresenceForContacts(const QList<ContactRecord>& contacts) override;
    void onContactAdded(const ContactRecord& contact) override;
    void onContactUpdated(const ContactRecord& contact) override;
    PresenceInfo getContactPresence(const QString& userName) override;
    PresenceInfo getSelfPresence() override;
    // number + "@" + the presence domain (the number alone without one).
    QString getUserIdFromPhoneNumber(const QString& number);
    // "Aux" (type 0) or "Offline" (type 1), with " - " and the description
    // of each reason code of that value.
    QString getNoteForReasonCode(int type, const QString& reasonCode);

    // The core's presence events (from the mediator).
    void OnLocalUserPresenceEvent(Msg::CLocalUserPresenceEvent* message);
    void OnPresenceConnectionStatusEvent(Msg::CPresenceConnectionStatusEvent* message);
    void OnPresenceConnectionStatusUpdateEvent(Msg::CPresenceConnectionStatusUpdateEvent* message);
    void OnPresenceDataExpiredEvent(Msg::CPresenceDataExpiredEvent* message);
    void OnPresenceEvent(Msg::CPresenceEvent* message);
    void OnPresenceSyncEvent(Msg::CPresenceSyncEvent* message);

signals:
    void selfPresenceChanged(const PresenceInfo& selfPresence);
    void connectionStatusChanged(bool isConnected);
    void subscriptionCompleted();
    void contactPresenceUpdated(const PresenceInfo& ContactPresence);

private:
    // Publishes the fields of the presence that differ from the self
    // presence as the core last reported it.
    void updateLocalUserPresenceInfo(const PresenceInfo& presence);
    void generateSetPresenceAvailabilityRequest(int availability);
    void generateSetPresenceNoteRequest(const QString& note);
    void generateGetPresenceRequest(const QList<CContactInfo>& contacts);
    void localUserPresence(const CPresenceData& data);
    void contactRecord(const ContactRecord& contact);
    bool deskPhoneMode();

    std::recursive_mutex m_lock;
    std::unique_ptr<BasePresenceMediator> m_mediator;
    bool m_connected = false;
    bool m_ownContact = false;
    PresenceInfo m_selfPresence;
    QMap<QString, PresenceInfo> m_contactPresence;
    int m_stationState = 0;
    int m_agentState = 0;
    QString m_reasonCode = QStringLiteral("-1");
};
