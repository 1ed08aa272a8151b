// The bridge's presence and application-platform features: the headset
// and presence managers it creates and owns, the process-wide managers the
// factory names, the presence slots, and the call sessions' features
// passed to their manager.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"

namespace {

// Fetches its managers from one factory pointer shared by the whole process, then routes presence
// and per-session features through them. The factory has to be set before CreateManagers or
// CreatePresenceManager is called; without it both write a trace and leave the existing managers
// alone. Presence reports come back through the slots, which pass them to the control layer and
// the UI hub. The getters answer with real data only once the connection slot has set
// m_presenceConnected.
IAppManagerFactory* g_appManagerFactory = nullptr;

} // namespace

void CWEQAdaptor::SetAppManagerFactory(IAppManagerFactory* factory)
{
    g_appManagerFactory = factory;
}

void CWEQAdaptor::CreateManagers()
{
    if (!g_appManagerFactory) {
        WEQ_TRACE_NOT_AVAILABLE("headset manager");
        return;
    }
    m_headsetManager = g_appManagerFactory->createHeadsetManager(*this);
    // The program's managers, registered the way a test registers its
    // stand-ins (the DTMF sound stays as it was set).
    AdaptorManagers managers = m_managers;
    // Only a bare pointer goes into the set while m_headsetManager keeps the ownership, so the two
    // have to change together.
    managers.headset = m_headsetManager.get();
    managers.tramel = g_appManagerFactory->tramelFeatures();
    managers.noHoldConference = g_appManagerFactory->noHoldConferenceManager();
    managers.serviceObserving = g_appManagerFactory->serviceObservingManager();
    SetManagers(managers);
}

void CWEQAdaptor::CreatePresenceManager()
{
    if (!g_appManagerFactory) {
        WEQ_TRACE_NOT_AVAILABLE("presence manager");
        return;
    }
    m_presenceManager = g_appManagerFactory->createPresenceManager(*this);
}

void CWEQAdaptor::UpdatePresenceFromStationState(int state, int needUpdate)
{
    if (m_presenceManager)
        m_presenceManager->updateSelfPresenceFromStationState(state, needUpdate != 0);
}

PresenceInfo CWEQAdaptor::GetContactPresence(const QString& userName)
{
    // While presence is disconnected an empty PresenceInfo is returned, so a state the manager may
    // still hold is not given out as current.
    return m_presenceManager && m_presenceConnected ? m_presenceManager->getContactPresence(userName) : PresenceInfo();
}

PresenceInfo CWEQAdaptor::getSelfPresenceInfo()
{
    return m_presenceManager && m_presenceConnected ? m_presenceManager->getSelfPresence() : PresenceInfo();
}

void CWEQAdaptor::onSelfPresenceChanged(const PresenceInfo& info)
{
    if (m_uiController)
        m_uiController->raiseUpdateSelfPresenceInfo(info);
}

void CWEQAdaptor::onPresenceSubscriptionCompleted()
{
    if (!m_presenceManager || !IsControlInitialized())
        return;
    const QList<MappedRecord>* contacts = m_controlLayer->getContactListModel();
    // A null contact list becomes an empty one, so the manager is still called, just with nobody
    // to ask for.
    m_presenceManager->requestPresenceForContacts(contacts ? *contacts : QList<MappedRecord>());
}

// The control layer gets the change before the UI hub does, so a display that reads back from the
// control layer is not ahead of it.
void CWEQAdaptor::onContactPresenceChanged(const PresenceInfo& info)
{
    if (m_controlLayer)
        m_controlLayer->onPresenceChanged(info.userName, presenceStateToText(info.availability), info.note);
    if (m_uiController)
        m_uiController->raiseUpdatePresenceInfo(info);
}

// The flag gates both presence getters and the updates that follow a call. Updates from the
// station or agent state need only a manager and ignore it.
void CWEQAdaptor::onPresenceConnectionStatusChanged(bool connected)
{
    m_presenceConnected = connected;
}

void CWEQAdaptor::AddTramelFeatureForSession(int sessionId, const CQeltoTramelFeature& feature)
{
    if (!m_managers.tramel)
        return;
    // The manager works on a local copy, so the caller's feature stays as it was whatever the call
    // does with its argument.
    CQeltoTramelFeature copy = feature;
    m_managers.tramel->addTramelFeatureForSession(sessionId, copy);
}

QList<CQeltoTramelFeature> CWEQAdaptor::GetTramelActionsForSession(int sessionId)
{
    return m_managers.tramel ? m_managers.tramel->getTramelActionsForSession(sessionId)
                             : QList<CQeltoTramelFeature>();
}

QStringList CWEQAdaptor::GetTramelLabelsForSession(int sessionId)
{
    return m_managers.tramel ? m_managers.tramel->getTramelLabelsForSession(sessionId) : QStringList();
}

void CWEQAdaptor::HandleTramelButtonClicked(int sessionId, const QString& featureId)
{
    if (m_managers.tramel)
        m_managers.tramel->handleTramelButtonClicked(sessionId, featureId);
}

void CWEQAdaptor::DropTramelFeaturesForSession(int sessionId)
{
    if (m_managers.tramel)
        m_managers.tramel->dropTramelFeaturesForSession(sessionId);
}
