#include "endpoint/SignalingAssembly.h"

#include "endpoint/SignalingPresenceContext.h"

#include "manager/conference/ConferenceFactory.h"
#include "manager/conference/ConferenceResourceManager.h"
#include "manager/conference/PoolConferenceResources.h"
#include "manager/conference/SessionCCMPAdaptor.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/dialingrules/DialPlanManager.h"
#include "manager/dialingrules/DialingRulesMgr.h"
#include "manager/presence/MWIManager.h"
#include "manager/presence/PresenceManager.h"
#include "manager/qprdata/QPRDataManager.h"
#include "manager/session/RemoteSessionManager.h"
#include "manager/session/SessionManager.h"
#include "manager/sharedcntrl/SharedControlManager.h"
#include "manager/sharedcntrl/SharedControlSignaling.h"
#include "manager/signal/ISignalInterface.h"
#include "manager/signal/MasterQPRDataPort.h"
#include "manager/signal/MasterSignalingManager.h"
#include "manager/signal/SignalingManager.h"
#include "manager/ztl/FeatureManager.h"
#include "manager/ztl/KFWProfileManager.h"

namespace {

std::shared_ptr<Control::CSignalingManager> BuildSignalingManager(int id, Control::CMasterSignalingManager& master,
                                                                  Media::IMediaManager* media,
                                                                  const CEndpointExtensions& extensions)
{
    Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
    Control::CSessionManagerPorts ports;
    ports.media = media;
    ports.dialPlan = std::make_unique<Control::CDialPlanManager>(id, config);
    ports.dialingRules = Control::CDialingRulesMgr::GetInstance();
    ports.makeConferenceFactory = extensions.makeConferenceFactory;
    if (!ports.makeConferenceFactory)
        ports.makeConferenceFactory =
            [](Control::IConferenceSessionObserver* conferences, Control::ISessionObserver* sessions,
               Control::ISessionHelper* helper,
               const Utils::CStringW& domain) -> std::unique_ptr<Control::IConferenceFactory> {
            auto factory = std::make_unique<Control::CConferenceFactory>(conferences, sessions, helper, domain);
            factory->SetConferenceResourceHelper(Control::CConferenceResourceManager::GetInstance());
            return factory;
        };
    ports.makeCCMPAdaptor = extensions.makeCCMPAdaptor;
    if (!ports.makeCCMPAdaptor)
        ports.makeCCMPAdaptor = [](ISignalInterface* signal) -> std::unique_ptr<Control::ICCMPAdaptor> {
            return std::make_unique<Control::CSessionCCMPAdaptor>(signal);
        };
    ports.registrationState = [&master](int32_t managerId) {
        const std::shared_ptr<Control::CSignalingManager> manager = master.GetSignalingManager(managerId);
        return manager ? manager->GetStateId() : -1;
    };
    Control::CSignalingManager::CSubManagers parts;
    auto sessions = std::make_unique<Control::CSessionManager>(id, master.GetPendingRequests(), std::move(ports));
    parts.presence = std::make_unique<CSignalingPresenceManager>(master, id, *sessions);
    parts.sessions = std::move(sessions);
    parts.features = std::make_unique<Control::CFeatureManager>(id, master.GetFeatureRegistry());
    parts.mwi = std::make_unique<Control::CMWIManager>(id);
    parts.profile = std::make_unique<Control::CKFWProfileManager>(id, nullptr);
    parts.remoteSessions = std::make_unique<Control::CRemoteSessionManager>(id);
    parts.master = &master;
    // The pool's resources, handed to the session manager once the pool
    // announces them.
    auto resources =
        std::make_shared<Control::CPoolConferenceResources>(Control::CConferenceResourceManager::GetInstance());
    parts.conferenceResources = [resources]() -> Control::CConferenceResources* { return resources.get(); };
    return std::make_shared<Control::CSignalingManager>(id, std::move(parts));
}

} // namespace

CSignalingAssembly::CSignalingAssembly() = default;

CSignalingAssembly::~CSignalingAssembly() = default;

void CSignalingAssembly::Wire(Control::CMasterSignalingManager& master, Media::IMediaManager* media,
                              const CEndpointExtensions& extensions)
{
    m_sharedControlSignaling = std::make_unique<Control::CMasterSCSignaling>(master);
    m_sharedControl = std::make_unique<Control::CSharedControlManager>(
        Control::MakeSharedControlSetup(*Config::CConfigurationManager::GetInstance(), *m_sharedControlSignaling));
    m_dataManager = std::make_unique<Control::CMasterQPRDataPort>(Control::CQPRDataManager::GetInstance());
    Control::CMasterSignalingManager::CPorts ports;
    ports.signalingManagerFactory = [&master, media, extensions](int id) {
        return BuildSignalingManager(id, master, media, extensions);
    };
    ports.sharedControl = m_sharedControl.get();
    ports.dataManager = m_dataManager.get();
    ports.dialingRules = Control::CDialingRulesMgr::GetInstance();
    ports.sessions = &m_sessions;
    ports.preservedSessions = &m_preservedSessions;
    ports.deletePreservedSessions = [this] { m_preservedSessions.Clear(); };
    master.SetPorts(std::move(ports));
}
