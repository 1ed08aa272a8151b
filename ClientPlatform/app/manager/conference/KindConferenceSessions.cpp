#include "manager/conference/KindConferenceSessions.h"

#include "adaptor/signal/ccmp/BaseCCMPAdaptor.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionState.h"

namespace Control {

// ----- KW -----

CKWConferenceSession::CKWConferenceSession(IConferenceSessionObserver* conferenceObserver,
                                           ISessionObserver* sessionObserver, ISessionHelper* sessionHelper,
                                           const CConferenceResource& resource,
                                           const SAdvancedConferenceSetup& setup)
    : CAdvancedConferenceSession(conferenceObserver, sessionObserver, sessionHelper, setup, kKW),
      m_manager(setup.ccmpAdaptor, m_signalInterface, conferenceObserver)
{
    AttachParticipantManager(&m_manager);
    CKWConferenceSession::SetUpAsHost(resource);
}

CKWConferenceSession::CKWConferenceSession(IConferenceSessionObserver* conferenceObserver,
                                           ISessionObserver* sessionObserver, ISessionHelper* sessionHelper,
                                           CCallSession* call, const CConferenceResource& resource,
                                           const SAdvancedConferenceSetup& setup, bool markActive)
    : CAdvancedConferenceSession(conferenceObserver, sessionObserver, sessionHelper, setup, kKW),
      m_manager(setup.ccmpAdaptor, m_signalInterface, conferenceObserver)
{
    AttachParticipantManager(&m_manager);
    TakeFocusCall(call);
    SetSubscribeLater(false);
    SetUpAsJoined(resource);
    if (markActive) {
        SetConferenceMode(2);
        m_state = CSessionState::Active;
    } else {
        SetConferenceMode(3);
    }
}

void CKWConferenceSession::SetUpAsHost(const CConferenceResource& resource)
{
    AttachParticipantManager(&m_manager);
    BuildOwnAddress();
    SetConferenceResource(resource);
    SetConferenceMode(2);
    m_state = CSessionState::Inactive;
    m_conferenceURI = GetConferenceResource().moderatorConferenceURI;
}

void CKWConferenceSession::UpdateConferenceData(const CConferenceResource& resource)
{
    SetConferenceResource(resource);
    m_resource.resourceID = m_resource.participantConferenceURI;
    m_conferenceURI = m_resource.participantConferenceURI;
    Subscription().RestartSubscription(m_resource);
}

// ----- TRQS -----

CTRQSConferenceSession::CTRQSConferenceSession(IConferenceSessionObserver* conferenceObserver,
                                               ISessionObserver* sessionObserver, ISessionHelper* sessionHelper,
                                               CCallSession* call, const CConferenceResource& resource,
                                               const SAdvancedConferenceSetup& setup)
    : CAdvancedConferenceSession(conferenceObserver, sessionObserver, sessionHelper, setup, kTRQS),
      m_manager(setup.ccmpAdaptor, m_signalInterface, conferenceObserver)
{
    AttachParticipantManager(&m_manager);
    SetUpAroundCall(call, resource);
}

int32_t CTRQSConferenceSession::SetConferenceLectureMode(bool enable)
{
    return Adaptor() ? Adaptor()->SetConferenceLectureMode(m_resource, enable, this) : Config::kResultFailed;
}

int32_t CTRQSConferenceSession::SetConferenceLockMode(bool enable)
{
    return Adaptor() ? Adaptor()->SetConferenceLockMode(m_resource, enable, this) : Config::kResultFailed;
}

int32_t CTRQSConferenceSession::SetConferenceVideoMode(bool enable)
{
    return Adaptor() ? Adaptor()->SetConferenceVideoMode(m_resource, enable, this) : Config::kResultFailed;
}

int32_t CTRQSConferenceSession::SetConferenceContinueMode(bool enable)
{
    return Adaptor() ? Adaptor()->SetConferenceContinueMode(m_resource, enable, this) : Config::kResultFailed;
}

int32_t CTRQSConferenceSession::SetConferenceTones(bool enable)
{
    return Adaptor() ? Adaptor()->SetConferenceTones(m_resource, enable, this) : Config::kResultFailed;
}

int32_t CTRQSConferenceSession::DeleteConference()
{
    return Adaptor() ? Adaptor()->DeleteConference(m_resource, this) : Config::kResultFailed;
}

// ----- ZTL-2 -----

CZTLIIConferenceSession::CZTLIIConferenceSession(IConferenceSessionObserver* conferenceObserver,
                                                 ISessionObserver* sessionObserver, ISessionHelper* sessionHelper,
                                                 CCallSession* call, const CConferenceResource& resource,
                                                 const SAdvancedConferenceSetup& setup)
    : CAdvancedConferenceSession(conferenceObserver, sessionObserver, sessionHelper, setup, kZTLII),
      m_manager(setup.ccmpAdaptor, m_signalInterface, conferenceObserver)
{
    AttachParticipantManager(&m_manager);
    SetUpAroundCall(call, resource);
}

CZTLIIConferenceSession::CZTLIIConferenceSession(CAdvancedConferenceSession& generic,
                                                 const CConferenceResource& resource,
                                                 IConferenceSessionObserver* conferenceObserver,
                                                 CCMP::CBaseCCMPAdaptor* ccmpAdaptor)
    : CAdvancedConferenceSession(generic, conferenceObserver, ccmpAdaptor, kZTLII),
      m_manager(ccmpAdaptor, m_signalInterface, conferenceObserver)
{
    AttachParticipantManager(&m_manager);
    SetSubscribeLater(true);
    SetUpAsHost(resource);
}

} // namespace Control
