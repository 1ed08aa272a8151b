// The factory's builders of the server conferences.
#include "manager/conference/ConferenceFactory.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/conference/ConferenceResourceHelper.h"
#include "manager/conference/KindConferenceSessions.h"
#include "adaptor/signal/ccmp/CCMPAdaptor.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionObserver.h"
#include "message/SignalLineEvents.h"

namespace Control {
namespace {

// Builds the server-side conference sessions: generic ones, KW ones, and TRQS and ZTLII ones
// around an existing call. A builder picks a CCMP control (the SIP one from m_ccmpAdaptor or the
// HTTP one), lets AdvancedSetup gather the shared settings, and returns a newly allocated session
// to which this code keeps no pointer. TRQS and ZTLII conferences know a single URI, so it serves
// as resource id, moderator URI and participant URI alike. A generic conference that is redirected
// is replaced by a ZTLII one, which is started here before it is handed out.
CConferenceResource FactoryResourceOf(const Utils::CStringW& conferenceURI)
{
    CConferenceResource resource;
    resource.resourceID = conferenceURI;
    resource.moderatorConferenceURI = conferenceURI;
    resource.participantConferenceURI = conferenceURI;
    return resource;
}

} // namespace

// Gives null when no CCMP adaptor is set; CreateTRQSConference and CreateZTLIIConference then
// refuse to build a session.
CCMP::CBaseCCMPAdaptor* CConferenceFactory::SipConferenceControl() const
{
    return m_ccmpAdaptor ? m_ccmpAdaptor->GetConferenceControl() : nullptr;
}

// The factory's own HTTP adaptor wins; the resource helper's adaptor is only the fallback. A
// non-null result therefore does not prove that m_resourceHelper exists.
CCMP::CBaseCCMPAdaptor* CConferenceFactory::HttpConferenceControl() const
{
    if (m_ccmpOverHttp)
        return m_ccmpOverHttp;
    return m_resourceHelper ? m_resourceHelper->GetCCMPAdaptor() : nullptr;
}

// Collects what the advanced session kinds share. The result is a value, so a builder can override
// single fields for one conference without touching the factory's members, as
// CreateKWConferenceSession does.
SAdvancedConferenceSetup CConferenceFactory::AdvancedSetup(CCMP::CBaseCCMPAdaptor* adaptor,
                                                           const Utils::CStringW& scheme, int32_t mediaType,
                                                           int32_t lineAppearanceId, int32_t conferenceId) const
{
    SAdvancedConferenceSetup setup;
    setup.ccmpAdaptor = adaptor;
    setup.homeDomain = m_homeDomain;
    setup.schemePrefix = scheme;
    // The configured account is read again on each call and reduced to its user part, so a changed
    // account takes effect with the next conference. A missing setting falls back to an empty
    // text.
    setup.ownUser = Utils::CURI(Config::CConfigurationManager::GetInstance()->GetStringValue(
                                    Config::Param::SipUserAccount, L""))
                        .GetUser();
    setup.identities = m_identities;
    setup.mediaType = mediaType;
    setup.callAppearanceId = lineAppearanceId;
    // Builders that are given no conference id of their own pass -1 here; only the TRQS and ZTLII
    // builders hand on an id from their caller.
    setup.explicitId = conferenceId;
    setup.listenerId = m_listenerId;
    return setup;
}

// The session starts from a conference URI alone, with no existing call, so media type and line
// appearance have to come from the caller.
CBaseConferenceSession* CConferenceFactory::CreateGenericAdvancedConference(const Utils::CStringW& conferenceURI,
                                                                            int32_t mediaType,
                                                                            int32_t lineAppearanceId,
                                                                            const Utils::CStringW& scheme)
{
    return new CAdvancedConferenceSession(m_conferenceObserver, m_sessionObserver, m_sessionHelper, conferenceURI,
                                          AdvancedSetup(SipConferenceControl(), scheme, mediaType, lineAppearanceId,
                                                        -1));
}

// The return value is true on failure and false on success. On each failing path the conference
// reference is left as the caller set it, so it must not be read as a new session unless false
// came back.
bool CConferenceFactory::CreateOutgoingKWConference(int32_t mediaType, int32_t lineAppearanceId,
                                                    CBaseConferenceSession*& conference,
                                                    const Utils::CStringW& scheme)
{
    Utils::CLogger* log = Utils::Log();
    CCMP::CBaseCCMPAdaptor* http = HttpConferenceControl();
    if (!http) {
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CConferenceFactory::CreateOutgoingKWConference: CCMPOverHHTP is not initialized.\n");
        return true;
    }
    // This needs its own test: with m_ccmpOverHttp set, the HTTP control is found without the
    // helper, yet the helper is still needed to supply the resource below.
    if (!m_resourceHelper) {
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CConferenceFactory::CreateOutgoingKWConference: ConferenceResourceHelper is not initialized.\n");
        return true;
    }
    CConferenceResource resource;
    // The resource is taken only after both prerequisites are known to exist, so none is requested
    // for a conference that could not be built.
    if (!m_resourceHelper->GetNextAvailableConferenceResource(resource)) {
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CConferenceFactory::CreateOutgoingKWConference: No available KW conference resource\n");
        return true;
    }
    log->LogInfo(Utils::LOG_CAT_SESSION, L"CConferenceFactory::CreateOutgoingKWConference: KW Conferencing\n");
    conference = new CKWConferenceSession(m_conferenceObserver, m_sessionObserver, m_sessionHelper, resource,
                                          AdvancedSetup(http, scheme, mediaType, lineAppearanceId, -1));
    return false;
}

// Wraps an existing call in a KW conference whose resource, domain and identities are given by the
// caller rather than by the factory's settings. Returns null without a call or a control.
CBaseConferenceSession* CConferenceFactory::CreateKWConferenceSession(ICCMPAdaptor* adaptor, CCallSession* session,
                                                                      const CConferenceResource& resource,
                                                                      const Utils::CStringW& sipDomain,
                                                                      const Utils::CStringW& scheme,
                                                                      const Utils::CStringW& userIdentity,
                                                                      const Utils::CArray<CUserIdentity>& identities)
{
    // A given adaptor decides alone: if it has no conference control the result is null, with no
    // second try over m_ccmpOverHttp. That member is used only when no adaptor is passed.
    CCMP::CBaseCCMPAdaptor* control = adaptor ? adaptor->GetConferenceControl() : m_ccmpOverHttp;
    if (!session || !control)
        return nullptr;
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CreateMeetMeKWConference(). Session id= %d.\n",
                          session->GetSessionId());
    SAdvancedConferenceSetup setup = AdvancedSetup(control, scheme, session->GetMediaType(), -1, -1);
    // These three assignments must follow AdvancedSetup, which fills the same fields with the
    // factory's home domain, configured user and identities.
    setup.homeDomain = sipDomain;
    setup.ownUser = userIdentity;
    setup.identities = identities;
    return new CKWConferenceSession(m_conferenceObserver, m_sessionObserver, m_sessionHelper, session, resource,
                                    setup, true);
}

// Builds a KW conference around a call into a meet-me conference. The attempt is logged before the
// server and control are checked, so the log line does not mean that a session was created.
CBaseConferenceSession* CConferenceFactory::CreateMeetMeKWConference(CCallSession* call, const Utils::CStringW& code,
                                                                     const Utils::CStringW& scheme)
{
    if (!call)
        return nullptr;
    // The code is the meet-me conference's pass code: it is not logged.
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"CreateMeetMeKWConference(). Session id= %d, conference code= %ls.\n", call->GetSessionId(),
                          code.IsEmpty() ? L"" : L"****");
    const Utils::CStringW server =
        Config::CConfigurationManager::GetInstance()->GetStringValue(Config::Param::ConferenceServerAddress, L"");
    CCMP::CBaseCCMPAdaptor* http = HttpConferenceControl();
    if (!http || server.IsEmpty())
        return nullptr;
    CConferenceResource resource;
    // With scheme "sip:", code 1234 and a server named host, the URI becomes
    // sip:directSubscribe1234@host. Without a code the URI stays at its default and the password
    // set below is empty, but the session is still built.
    if (!code.IsEmpty())
        resource.participantConferenceURI = scheme + L"directSubscribe" + code + L"@" + server;
    resource.participantPassword = code;
    return new CKWConferenceSession(m_conferenceObserver, m_sessionObserver, m_sessionHelper, call, resource,
                                    AdvancedSetup(http, scheme, call->GetMediaType(), -1, -1), true);
}

// Needs both the SIP control and a call, since the media type is read from the call. The URI is
// logged before these checks, so a refused attempt leaves a trace too.
CBaseConferenceSession* CConferenceFactory::CreateTRQSConference(const Utils::CStringW& conferenceURI,
                                                                 CCallSession* call, const Utils::CStringW& scheme,
                                                                 int32_t conferenceId, int32_t lineAppearanceId)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CreateTRQSConference(). Conference URI= %ls.\n",
                          conferenceURI.GetString());
    CCMP::CBaseCCMPAdaptor* control = SipConferenceControl();
    if (!control || !call)
        return nullptr;
    return new CTRQSConferenceSession(
        m_conferenceObserver, m_sessionObserver, m_sessionHelper, call, FactoryResourceOf(conferenceURI),
        AdvancedSetup(control, scheme, call->GetMediaType(), lineAppearanceId, conferenceId));
}

// Follows the same path as CreateTRQSConference and has the same preconditions; only the session
// class differs.
CBaseConferenceSession* CConferenceFactory::CreateZTLIIConference(const Utils::CStringW& conferenceURI,
                                                                  CCallSession* call, const Utils::CStringW& scheme,
                                                                  int32_t conferenceId, int32_t lineAppearanceId)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CreateZTLIIConference(). \n");
    CCMP::CBaseCCMPAdaptor* control = SipConferenceControl();
    if (!control || !call)
        return nullptr;
    return new CZTLIIConferenceSession(
        m_conferenceObserver, m_sessionObserver, m_sessionHelper, call, FactoryResourceOf(conferenceURI),
        AdvancedSetup(control, scheme, call->GetMediaType(), lineAppearanceId, conferenceId));
}

// Answers a remote redirect by building a ZTLII conference from the generic one, aimed at the
// redirect URL. A non-null result has already been started; null means that the redirect did not
// apply or that the start failed.
CBaseConferenceSession* CConferenceFactory::CreateRedirectSuccessor(CBaseConferenceSession& conference,
                                                                    const Msg::CSignalBaseEvent& redirect)
{
    auto* generic = dynamic_cast<CAdvancedConferenceSession*>(&conference);
    const auto* event = dynamic_cast<const Msg::CSignalRemoteRedirectEvent*>(&redirect);
    // The cast alone is not enough, because a class derived from CAdvancedConferenceSession passes
    // it too; the type value limits this to generic conferences.
    if (!generic || generic->GetAdvancedType() != CAdvancedConferenceSession::kGeneric || !event)
        return nullptr;
    auto* successor = new CZTLIIConferenceSession(*generic, FactoryResourceOf(event->redirectURL),
                                                  m_conferenceObserver, SipConferenceControl());
    const int32_t result = successor->Start(successor->GetStartAddress());
    // Only an in-progress result counts as a started conference; any other value takes the failure
    // path.
    if (result != Config::kResultInProgress) {
        // The failure is reported before the delete because the report reads the conference id
        // from the successor.
        if (m_conferenceObserver)
            m_conferenceObserver->OnConferenceCreated(Config::kResultFailed, successor->GetConferenceId(), 1,
                                                      Utils::CStringW());
        delete successor;
        return nullptr;
    }
    return successor;
}

} // namespace Control
