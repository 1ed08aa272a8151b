/*
 * Answers the generic conference requests with success after no more than a log line, so callers
 * can treat this conference like others although no call is touched here. The shorter constructor
 * ends in the longer one, which sets mode and start state and copies the record. After that, the
 * record is the state this code changes: Update replaces it field by field and sends the new one
 * out as an event. Transfer stands apart from the other requests, because it answers that the
 * method is not supported.
 */
#include "manager/conference/WJPConferenceSession.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/CoreMsgManager.h"
#include "message/ConferenceMessages.h"

namespace Control {
namespace {

constexpr int32_t kHostedConferenceMode = 2;

} // namespace

// Passes null for both observers, the helper and the call, so GetFocusSession answers null for a
// session made this way.
CWJPConferenceSession::CWJPConferenceSession(const CConference& record, int32_t conferenceId)
    : CWJPConferenceSession(nullptr, nullptr, nullptr, record, nullptr, conferenceId)
{
}

CWJPConferenceSession::CWJPConferenceSession(IConferenceSessionObserver* conferenceObserver,
                                             ISessionObserver* sessionObserver, ISessionHelper* sessionHelper,
                                             const CConference& record, CCallSession* conferenceCall,
                                             int32_t conferenceId)
    : CConferenceSessionBase(conferenceObserver, sessionObserver, sessionHelper, conferenceId),
      m_conferenceCall(conferenceCall), m_record(record)
{
    m_conferenceMode = kHostedConferenceMode;
    m_state = 0;
    // The base's URI is filled from the bridge conference id; the record's own conferenceURI stays
    // in m_record.
    m_conferenceURI = record.BridgeConferenceId.Get();
}

CWJPConferenceSession::~CWJPConferenceSession()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]::~CWJPConferenceSession.\n", m_conferenceId);
}

int32_t CWJPConferenceSession::Accept(const wchar_t* operation) const
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: %ls.\n", m_conferenceId, operation);
    return Config::kResultSuccess;
}

int32_t CWJPConferenceSession::End(int32_t)
{
    return Accept(L"End");
}

int32_t CWJPConferenceSession::Hold(int32_t)
{
    return Accept(L"Hold");
}

int32_t CWJPConferenceSession::Unhold()
{
    return Accept(L"Unhold");
}

int32_t CWJPConferenceSession::Mute(bool)
{
    return Accept(L"Mute");
}

int32_t CWJPConferenceSession::Secure(bool)
{
    return Accept(L"Secure");
}

int32_t CWJPConferenceSession::Rename(const Utils::CStringW&)
{
    return Accept(L"Rename");
}

int32_t CWJPConferenceSession::Transfer()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: Transfer.\n", m_conferenceId);
    return Config::kResultMethodNotSupported;
}

// A field not copied here keeps its old value in m_record, although the event is set from the
// whole incoming record. A new field that GetRecord must show therefore needs its own line.
int32_t CWJPConferenceSession::Update(const CConference& record)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: Update(). conferenceId=[%ls].\n", m_conferenceId,
                          record.BridgeConferenceId.Get().GetString());
    m_record.BridgeConferenceId = record.BridgeConferenceId;
    m_record.conferenceURI = record.conferenceURI;
    m_record.conferenceName = record.conferenceName;
    m_record.conferenceAccountCode = record.conferenceAccountCode;
    m_record.conferenceDateStarted = record.conferenceDateStarted;
    m_record.conferenceBillingCode = record.conferenceBillingCode;
    m_record.conferenceParticipantCode = record.conferenceParticipantCode;
    m_record.conferenceParticipantCount = record.conferenceParticipantCount;
    m_record.participantIds = record.participantIds;
    m_record.conferenceModeratorCode = record.conferenceModeratorCode;
    m_record.conferenceMuted = record.conferenceMuted;
    m_record.conferenceMusicOn = record.conferenceMusicOn;
    m_record.conferenceLectureOn = record.conferenceLectureOn;
    m_record.conferenceOperatorHangup = record.conferenceOperatorHangup;
    m_record.conferenceSecure = record.conferenceSecure;
    m_record.startTime = record.startTime;
    Msg::CConferenceUpdatedEvent event;
    event.conferenceId = m_conferenceId;
    event.conference.Set(record);
    // m_record is complete before the event goes out, so a receiver that calls GetRecord reads the
    // new values.
    GetMessageManager()->SendMessage(&event, 0);
    return Config::kResultSuccess;
}

} // namespace Control
