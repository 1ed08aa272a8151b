#pragma once
// The managers the application bridge creates and owns at its
// initialisation, as it sees them, and the factory the program registers
// for them and for the process-wide managers the bridge hands calls to
// (CWEQAdaptor::SetAppManagerFactory); without a factory the bridge runs
// without headsets, presence, no-hold conferences and service observing.
#include "agent/bridge/application/AdaptorManagers.h"
#include "agent/ui/base/UiRecords.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class CWEQAdaptor;

// The user's own presence published from the agent, station and call, and
// the contacts' presence. Its signals reach the bridge's presence slots.
class IPresenceManager {
public:
    virtual ~IPresenceManager() = default;
    virtual void updateSelfPresenceFromAgentState(int agentState, bool logoutInProgress,
                                                  const QString& reasonCode) = 0;
    virtual void updateSelfPresenceFromStationState(int stationState, bool needUpdate) = 0;
    virtual void updateSelfPresenceFromSession(const SessionDetails& session) = 0;
    virtual void requestPresenceForContacts(const QList<QHash<QString, QVariant>>& contacts) = 0;
    virtual void onContactAdded(const QHash<QString, QVariant>& contact) = 0;
    virtual void onContactUpdated(const QHash<QString, QVariant>& contact) = 0;
    virtual PresenceInfo getContactPresence(const QString& userName) = 0;
    virtual PresenceInfo getSelfPresence() = 0;
};

class IAppManagerFactory {
public:
    virtual ~IAppManagerFactory() = default;
    // Each manager comes with its signals connected to the bridge's slots.
    virtual std::unique_ptr<IHeadsetManager> createHeadsetManager(CWEQAdaptor& bridge) = 0;
    virtual std::unique_ptr<IPresenceManager> createPresenceManager(CWEQAdaptor& bridge) = 0;
    // The process's application-platform features, no-hold conference and
    // service-observing managers (not owned).
    virtual ITramelFeatures* tramelFeatures() = 0;
    virtual INoHoldConferenceManager* noHoldConferenceManager() = 0;
    virtual IServiceObservingManager* serviceObservingManager() = 0;
};
