#pragma once
// What the presence manager asks of the rest of the system: the signed-in
// user and the presence settings, and a way to the core for its requests
// and events. PresenceMediator.h is the program's; tests give their own.
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace Msg {
class CBaseMessage;
class CBaseRequest;
} // namespace Msg
class PresenceManager;

class BasePresenceMediator {
public:
    virtual ~BasePresenceMediator() = default;
    // Starts the delivery of the core's presence events.
    virtual void registerObserver() = 0;
    // The manager the core's presence events go to (not owned).
    virtual void setPresenceManager(PresenceManager* manager) = 0;
    // Sends a copy of the request; its number, 0 when it could not be sent.
    virtual int sendRequest(Msg::CBaseRequest* request) = 0;
    virtual bool sendEvent(Msg::CBaseMessage* event) = 0;
    virtual QString getPresenceDomain() = 0;
    // The reason codes of the type (0 aux, 1 logout), each with the keys
    // "value" and "description".
    virtual QList<QHash<QString, QVariant>> getReasonCodes(int type) = 0;
    // 1 this computer, 2 desk phone, 3 other phone.
    virtual int getLoginMode() = 0;
    virtual QString getCurrentUserExtension() = 0;
    // The user part of the extension's address.
    virtual QString getCurrentUserName() = 0;
    // 0 off, 1 from the agent, 2 from the agent and the station.
    virtual int getPresenceState() = 0;
};
