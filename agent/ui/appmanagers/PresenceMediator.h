#pragma once
// The program's presence mediator: answers the presence manager from the
// settings and the application bridge, sends its messages through the core
// adaptor and hands it the core's six presence events, which arrive on the
// adaptor's listener thread "tCWEQAgent". The presence manager owns it;
// its destruction leaves the adaptor's observers whenever the adaptor
// still exists, so no event can reach it afterwards.
#include "agent/bridge/ClientPlatformObserverAdaptor.h"
#include "agent/ui/appmanagers/BasePresenceMediator.h"

#include <atomic>

class PresenceMediator : public BasePresenceMediator, public CClientPlatformObserverAdaptor {
public:
    PresenceMediator() = default;
    ~PresenceMediator() override;
    PresenceMediator(const PresenceMediator&) = delete;
    PresenceMediator& operator=(const PresenceMediator&) = delete;

    void registerObserver() override;
    void setPresenceManager(PresenceManager* manager) override;
    int sendRequest(Msg::CBaseRequest* request) override;
    bool sendEvent(Msg::CBaseMessage* event) override;
    QString getPresenceDomain() override;
    QList<QHash<QString, QVariant>> getReasonCodes(int type) override;
    int getLoginMode() override;
    QString getCurrentUserExtension() override;
    QString getCurrentUserName() override;
    int getPresenceState() override;

    void OnPresenceConnectionStatusEvent(Msg::CPresenceConnectionStatusEvent* message) override;
    void OnLocalUserPresenceEvent(Msg::CLocalUserPresenceEvent* message) override;
    void OnPresenceEvent(Msg::CPresenceEvent* message) override;
    void OnPresenceConnectionStatusUpdateEvent(Msg::CPresenceConnectionStatusUpdateEvent* message) override;
    void OnPresenceDataExpiredEvent(Msg::CPresenceDataExpiredEvent* message) override;
    void OnPresenceSyncEvent(Msg::CPresenceSyncEvent* message) override;

private:
    std::atomic<PresenceManager*> m_manager{nullptr};
};
