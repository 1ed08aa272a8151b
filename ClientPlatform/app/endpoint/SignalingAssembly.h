#pragma once
// CSignalingAssembly: what the SIP master signaling manager drives, put
// together by the endpoint before the master initialises: the session
// lists every per-server manager shares, the shared-control manager over
// the master, the dialing rules, the profile-manager data manager (which
// downloads the profile at sign-in), and the factory of the per-server
// managers, each with its session, feature, presence, message-waiting,
// profile and remote-session managers over the endpoint's media manager.
#include "endpoint/EndpointExtensions.h"
#include "manager/session/RemoteSession.h"
#include "manager/session/SessionList.h"

#include <memory>

namespace Media {
class IMediaManager;
}

namespace Control {
class CMasterQPRDataPort;
class CMasterSCSignaling;
class CMasterSignalingManager;
class CSharedControlManager;
} // namespace Control

class CSignalingAssembly {
public:
    CSignalingAssembly();
    ~CSignalingAssembly();
    CSignalingAssembly(const CSignalingAssembly&) = delete;
    CSignalingAssembly& operator=(const CSignalingAssembly&) = delete;

    // Hands the master its ports; the assembly must outlive the master's
    // use of them (until its Terminate). The conference builders come from
    // the extensions; without them one line says that no per-server manager
    // can start.
    void Wire(Control::CMasterSignalingManager& master, Media::IMediaManager* media,
              const CEndpointExtensions& extensions);

private:
    Control::CSessionList m_sessions;
    Control::CPreservedSessionList m_preservedSessions;
    std::unique_ptr<Control::CMasterSCSignaling> m_sharedControlSignaling;
    std::unique_ptr<Control::CSharedControlManager> m_sharedControl;
    std::unique_ptr<Control::CMasterQPRDataPort> m_dataManager;
};
