/*
 * Chooses and builds a conference object for two cases: the user starts one, or an existing call
 * turns out to reach a conference focus. Starting one goes by the environment flag and the
 * configuration; promotion goes by what the focus event carries, and the first match wins in both.
 * The observers and helper given at construction are passed on to the conferences built here. The
 * factory stores no pointer to these conferences, so the caller has to keep the one it gets.
 */
#include "manager/conference/ConferenceFactory.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/conference/LocalConferenceSession.h"
#include "manager/conference/WJPConferenceSession.h"
#include "manager/conference/ZTLConferenceSession.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "manager/session/CallSession.h"
#include "message/SignalSessionEvent.h"

namespace Control {

// Only stores its collaborators, which must outlive the factory because later creations still use
// them. The ZTL flag starts false, so until SetQeltoEnvironment(true) is called every outgoing
// conference is a local one.
CConferenceFactory::CConferenceFactory(IConferenceSessionObserver* conferenceObserver,
                                       ISessionObserver* sessionObserver, ISessionHelper* sessionHelper,
                                       const Utils::CStringW& homeDomain)
    : m_conferenceObserver(conferenceObserver), m_sessionObserver(sessionObserver), m_sessionHelper(sessionHelper),
      m_homeDomain(homeDomain)
{
}

CBaseConferenceSession* CConferenceFactory::CreateLocalConference(int32_t lineAppearanceId) const
{
    // Read on each creation, so a changed setting reaches the next local conference; false is the
    // default passed for a missing value.
    const bool continueAfterHostHangup =
        Config::CConfigurationManager::GetInstance()->GetBoolValue(Config::Param::SipConferenceContinue, false);
    return new CLocalConferenceSession(m_conferenceObserver, m_sessionObserver, m_sessionHelper, lineAppearanceId,
                                       continueAfterHostHangup);
}

// The result is success on every path and says nothing about whether a conference was built, so
// callers have to test the out argument. The order of the checks is the priority: with both a
// factory URI and a server address configured, the factory URI wins and the server address is not
// even read.
int32_t CConferenceFactory::CreateOutgoingConference(int32_t mediaType, int32_t lineAppearanceId,
                                                     CBaseConferenceSession*& conference,
                                                     const Utils::CStringW& scheme)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SESSION, L"CConferenceFactory::CreateOutgoingConference()\n");
    // Cleared first so that a stale pointer from the caller can't pass for a new conference.
    conference = nullptr;
    if (!m_ztlEnvironment) {
        log->LogInfo(Utils::LOG_CAT_SESSION, L"CConferenceFactory::CreateOutgoingConference(), non ZTL Environment, "
                                             L"fall back to local conference\n");
        conference = CreateLocalConference(lineAppearanceId);
        return Config::kResultSuccess;
    }
    Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
    const Utils::CStringW factoryURI = config.GetStringValue(Config::Param::ConferenceFactoryURI, L"");
    if (!factoryURI.IsEmpty()) {
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CConferenceFactory::CreateOutgoingConference(), Create TRQS or ZTL-2 ZQ type Conference.\n");
        conference = CreateGenericAdvancedConference(factoryURI, mediaType, lineAppearanceId, scheme);
        return Config::kResultSuccess;
    }
    if (!config.GetStringValue(Config::Param::ConferenceServerAddress, L"").IsEmpty()) {
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CConferenceFactory::CreateOutgoingConference(), Create KW Type Conference .\n");
        // The return value is inverted: false means the conference was built, true that there was
        // none, and only then does control run on to the ZTL-1 conference below.
        if (!CreateOutgoingKWConference(mediaType, lineAppearanceId, conference, scheme))
            return Config::kResultSuccess;
        log->LogInfo(Utils::LOG_CAT_SESSION, L"CConferenceFactory::CreateOutgoingConference(), Create KW Type "
                                             L"Conference failed, fall back to ZTL-1 conference.\n");
    }
    log->LogInfo(Utils::LOG_CAT_SESSION, L"CConferenceFactory::CreateOutgoingConference(), Create ZTL-1 "
                                         L"Conference .\n");
    conference = new CZTLConferenceSession(m_conferenceObserver, m_sessionObserver, m_sessionHelper);
    return Config::kResultSuccess;
}

// The first address found decides the kind, and its builder's result is returned as it is: if that
// builder gives none, the later kinds are not tried and the caller gets null. The current
// conference id is handed on only in the first two cases.
CBaseConferenceSession* CConferenceFactory::PromoteSessionToConference(CCallSession* session,
                                                                       const Msg::CSignalSessionEvent& focusEvent,
                                                                       const Utils::CStringW& scheme,
                                                                       int32_t lineAppearanceId,
                                                                       int32_t currentConferenceId)
{
    if (!session)
        return nullptr;
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SESSION, L"PromoteSessionToConference(). Session id= %d.\n", session->GetSessionId());
    // The focus information: a CCMP conference's URI, the call server's
    // ZTL-2 conference URI, or the focus's contact, whose user part is a
    // meet-me conference's code.
    if (!focusEvent.conferenceUri.IsEmpty())
        return CreateTRQSConference(focusEvent.conferenceUri, session, scheme, currentConferenceId, lineAppearanceId);
    // The caller's line appearance is not used here; -1 is passed, which is also the default call
    // appearance in SAdvancedConferenceSetup.
    if (!focusEvent.ztlIIConferenceUri.IsEmpty())
        return CreateZTLIIConference(focusEvent.ztlIIConferenceUri, session, scheme, currentConferenceId, -1);
    // A contact such as sip:4711@host yields the code 4711 and a meet-me conference; one without a
    // user part yields an empty code and ends in the ZTL-1 conference around this call.
    const Utils::CURI contact(focusEvent.focusContact);
    const Utils::CStringW code = contact.HasUser() ? contact.GetUser() : Utils::CStringW();
    if (!code.IsEmpty())
        return CreateMeetMeKWConference(session, code, scheme);
    return new CZTLConferenceSession(m_conferenceObserver, m_sessionObserver, m_sessionHelper, session);
}

CBaseConferenceSession* CConferenceFactory::CreateWJPConferenceSession(const CConference& record,
                                                                       CCallSession* activeCall)
{
    return new CWJPConferenceSession(m_conferenceObserver, m_sessionObserver, m_sessionHelper, record, activeCall);
}

} // namespace Control
