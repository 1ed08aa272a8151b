// Construction of call sessions, ringing, answering, redirecting and the
// feature indications of a call.
#include "manager/session/CallSession.h"

#include "core/base/DateTime.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/BaseMessage.h"
#include "manager/session/ContactDirectory.h"
#include "manager/session/SessionObserver.h"
#include "manager/session/SessionTiming.h"
#include "manager/signal/ISignalInterface.h"
#include "media/AudioFormat.h"
#include "media/MediaManager.h"
#include "message/SignalSessionEvents.h"

#include <cwchar>

namespace Control {

namespace {

const wchar_t kRingAlertTypeKey[] = L"qelto-zq-alert-type=";
// Ring pattern table indexes the media manager knows.
constexpr int32_t kRingMaxAlertTableIndex = 8;
constexpr int32_t kRingAutoAnswerPauseMs = 100;

Utils::CLogger* CallSessionLog()
{
    return Utils::Log();
}

// The ring kind an alert type stands for (no side effects).
int32_t RingKindOfAlertType(const Utils::CStringW& alertType)
{
    // The order of the tests matters. The two substring tests come first and catch compound types,
    // so "acd-external" rings as external and "dac-priority" as priority. The tests after them
    // compare the whole text, and a type that none of them knows, such as "dac-internal", rings
    // normally.
    if (alertType.IsEmpty())
        return CCallSession::kRingNormal;
    if (alertType.Contains(L"external"))
        return CCallSession::kRingExternal;
    if (alertType.Contains(L"priority") || alertType == L"transfer-recall" || alertType == L"hold-recall")
        return CCallSession::kRingPriority;
    if (alertType == L"intercom")
        return CCallSession::kRingIntercom;
    if (alertType == L"no-ring")
        return CCallSession::kRingNoRing;
    if (alertType == L"auto-callback")
        return CCallSession::kRingAutoCallback;
    return CCallSession::kRingNormal;
}

// The feature property a ring announces ("" for none).
Utils::CStringW RingFeatureProperty(int32_t ringKind, const Utils::CStringW& alertType, bool withExternal)
{
    // A priority ring has two possible properties: "transfer-recall" keeps its own name, while the
    // other types that ring this way, "hold-recall" for one, are announced as "priority-call".
    if (ringKind == CCallSession::kRingPriority)
        return alertType == L"transfer-recall" ? L"transfer-recall" : L"priority-call";
    if (ringKind == CCallSession::kRingIntercom && alertType == L"intercom")
        return L"auto-intercom";
    // Only the exact type "external" is announced. "acd-external" has the same ring kind but sets
    // no property.
    if (withExternal && ringKind == CCallSession::kRingExternal && alertType == L"external")
        return L"external";
    return Utils::CStringW();
}

// A ring pattern text as a table index: the number minus one, 0 outside
// the table (a text that is no number included).
int32_t RingAlertTableIndexOf(const Utils::CStringW& pattern)
{
    bool ok = false;
    const int32_t number = pattern.ToInt(&ok);
    if (!ok)
        return 0;
    // The subtraction is done in 64 bits so that the smallest 32-bit number cannot overflow.
    // Pattern "1" gives index 0 and "9" gives 8, the last one; "0" and "10" fall outside and give
    // 0.
    const int64_t index = static_cast<int64_t>(number) - 1;
    return index < 0 || index > kRingMaxAlertTableIndex ? 0 : static_cast<int32_t>(index);
}

// The payload type of the telephone-event format; -1 without one.
int32_t InfoDtmfPayload(const Utils::CMediaCapabilities& capabilities)
{
    for (unsigned i = 0; i < capabilities.GetFormatCount(); ++i) {
        const Utils::CMediaFormat* format = capabilities.GetFormatAt(static_cast<int>(i));
        // The first match wins, and a null format is passed over.
        if (format && format->codecId == Utils::ENGINE_CODEC_DTMF)
            return format->payloadType;
    }
    return -1;
}

// The packet size of the first voice format; 0 without one.
int32_t InfoPacketSize(const Utils::CMediaCapabilities& capabilities)
{
    for (unsigned i = 0; i < capabilities.GetFormatCount(); ++i) {
        // The cast gives null for a format that is not audio, so video formats are skipped; the
        // telephone-event format is ruled out by its codec id below.
        const auto* format = dynamic_cast<const Utils::CAudioFormat*>(capabilities.GetFormatAt(static_cast<int>(i)));
        if (format && format->codecId != Utils::ENGINE_CODEC_DTMF)
            return format->packetSize;
    }
    return 0;
}

const wchar_t* InfoFlagText(bool value)
{
    return value ? L"true" : L"false";
}

} // namespace

// --- construction -----------------------------------------------------------------

CCallSession::CCallSession(ISessionObserver* observer, ISessionHelper* owner, const Utils::CStringW& requestURL,
                           const Utils::CStringW& destinationURL, const Utils::CStringW& remoteDisplayName,
                           int32_t lineAppearanceId, const Utils::CStringW& lineAppearanceOwner, int32_t mediaType,
                           int32_t sessionId, bool anonymousLineSet)
    : CCallSession(SOutgoing(), observer, owner, destinationURL, remoteDisplayName, lineAppearanceId,
                   lineAppearanceOwner, mediaType, anonymousLineSet)
{
    m_requestURL = requestURL;
    // The base constructor has already drawn an id from the counter. A given id of 0 or more
    // replaces it, and the drawn one is then not used by this session.
    if (sessionId >= 0)
        m_sessionId = sessionId;
    // The delegated constructor stored the drawn id here, so it has to be written again after the
    // replacement.
    m_mediaSession.callSessionId = m_sessionId;
    CallSessionLog()->LogDebug(Utils::LOG_CAT_SESSION, L"CALL[%d]: CCallSession(): Outgoing Call. Media type= %ls",
                               m_sessionId, MediaTypeName(m_mediaType).GetString());
    // Reserving comes last because it needs the signal interface that AttachTo took from the
    // owner. A constructor cannot answer a failure, so the caller learns of it from HasLine.
    Reserve();
}

CCallSession::CCallSession(ISessionObserver* observer, ISessionHelper* owner, const Utils::CStringW& destinationURL,
                           const Utils::CStringW& remoteDisplayName, int32_t lineAppearanceId,
                           const Utils::CStringW& lineAppearanceOwner, int32_t mediaType, bool anonymousLineSet)
    : CCallSession(SOutgoing(), observer, owner, destinationURL, remoteDisplayName, lineAppearanceId,
                   lineAppearanceOwner, mediaType, anonymousLineSet)
{
    // Without a separate request URL the request goes to the destination itself, and the session
    // keeps the id drawn from the counter.
    m_requestURL = destinationURL;
    Reserve();
}

// The common part of both outgoing constructors; the tag argument only selects this overload. It
// reserves no line, because the public constructors still have to set the request URL and, in one
// of them, the session id.
CCallSession::CCallSession(SOutgoing, ISessionObserver* observer, ISessionHelper* owner,
                           const Utils::CStringW& destinationURL, const Utils::CStringW& remoteDisplayName,
                           int32_t lineAppearanceId, const Utils::CStringW& lineAppearanceOwner, int32_t mediaType,
                           bool anonymousLineSet)
    : CCallSessionBase(destinationURL, remoteDisplayName, anonymousLineSet), m_lineAppearanceId(lineAppearanceId),
      m_lineAppearanceOwner(lineAppearanceOwner), m_mediaType(mediaType)
{
    AttachTo(observer, owner);
    m_sessionType = kOutgoingCall;
    m_state = CSessionState(CSessionState::Inactive);
    m_dialledDestination = destinationURL;
    m_mediaSession.callSessionId = m_sessionId;
}

CCallSession::CCallSession(ISessionObserver* observer, ISessionHelper* owner,
                           const Msg::CSignalIncomingCallEvent& event, bool anonymousLineSet, int32_t mediaType)
    : CCallSessionBase(event.from, Utils::CStringW(), anonymousLineSet), m_transferPartnerSessionId(0),
      m_requestURL(event.from), m_lineAppearanceId(event.zqLineID), m_offerHadSAVP(event.isSAVPInSDP),
      m_mediaType(mediaType)
{
    // The owner's interfaces are taken first. No line is reserved for an incoming call: the user
    // agent already has one, and the event names it.
    AttachTo(observer, owner);
    m_uaLineId = event.lineNumber;
    m_localURL = event.to;
    m_conferenceId = -1;
    m_state = CSessionState(CSessionState::IncomingRinging);
    m_sessionType = kIncomingCall;
    m_replacesLineId = event.replacesLineID;
    bool isFocus = false;
    m_remoteContactURL = ReadContactURL(event.pais, event.contacts, event.from, isFocus);
    // The base constructor was given an empty display name, so the name is worked out here from
    // the event's addresses and its display text.
    ReadRemoteDisplayName(event.pais, event.contacts, event.fromDisplayText, 0, Utils::CStringW());
    for (unsigned i = 0; i < event.qeltoTramelFeatures.GetCount(); ++i) {
        const Utils::CStringW& entry = *event.qeltoTramelFeatures.GetAt(static_cast<int>(i));
        // Empty entries are dropped before parsing, so the feature list can be shorter than the
        // event's list.
        if (!entry.IsEmpty())
            m_tramelFeatures.Add(CQeltoTramelFeature::Parse(entry));
    }
    // This must follow the reading of the contact URL above, since it copies the result.
    m_dialledDestination = m_remoteContactURL;
    m_uuiInfo = event.zuopData;
    m_rawUuiInfo = event.usertouser;
    SetUUIData(event.userToUserInformation);
    m_mediaSession.callSessionId = m_sessionId;
    CallSessionLog()->LogDebug(Utils::LOG_CAT_SESSION, L"CALL[%d]: CCallSession(): Incoming Call. Media type= %ls",
                               m_sessionId, MediaTypeName(m_mediaType).GetString());
}

// Ties the session to its observer and owner, both of which may be null. Without an owner the
// signal interface and the media manager are not set here, which is why the methods below test
// these pointers before they use them.
void CCallSession::AttachTo(ISessionObserver* observer, ISessionHelper* owner)
{
    m_observer = observer;
    // A session without an observer starts with its events off. The reports test both the flag and
    // the pointer, because SetGenerateEvents can change the flag later on its own.
    m_generateEvents = observer != nullptr;
    m_owner = owner;
    if (owner) {
        m_signalInterface = owner->GetSignalInterface();
        m_mediaManager = owner->GetMediaManager();
    }
    // Call appearances are reserved by a feature call to the station's own
    // address, which only a call server of the Qelto environment takes; any
    // other server would ring the station itself with it.
    m_lineAppearanceReservation = owner && owner->IsQeltoEnvironment();
    StampCreationTime();
}

CCallSession::~CCallSession()
{
    CallSessionLog()->LogDebug(Utils::LOG_CAT_SESSION, L"CALL[%d]: ~CCallSession(). Current state= %ls.", m_sessionId,
                               m_state.GetStateName().GetString());
    // Media is ended whatever the state. The tone is ended only for a call that is still ringing,
    // as that is the state StartRinging leaves behind.
    EndMedia(false);
    if (m_state.GetState() == CSessionState::IncomingRinging)
        EndTone(0);
}

int32_t CCallSession::Reserve()
{
    // The base version is named explicitly, so reserving from a constructor does not depend on an
    // override of Start. A line that is already held is returned as it is.
    const int32_t result = CBaseSession::Start();
    if (result < 0) {
        CallSessionLog()->LogError(Utils::LOG_CAT_SESSION,
                                   L"CALL[%d]: CCallSession::Reserve: Unable to initialize call session.", m_sessionId);
        return result;
    }
    CallSessionLog()->LogDebug(Utils::LOG_CAT_SESSION, L"CALL[%d]: Reserve(): UA line ID %d has been reserved.",
                               m_sessionId, m_uaLineId);
    return m_uaLineId;
}

void CCallSession::StampCreationTime()
{
    m_creationTime = Utils::CDateTime::CurrentTime().GetTime();
}

// Only the address is kept, so the sleeper must outlive its use by the session. Tests can use this
// to take the pause out of StartRinging.
void CCallSession::SetSleeper(ISleeper& sleeper)
{
    m_sleeper = &sleeper;
}

ISleeper& CCallSession::GetSleeper() const
{
    // Until a sleeper is set, the default one does the waiting.
    return m_sleeper ? *m_sleeper : DefaultSleeper();
}

int32_t CCallSession::MediaFlagsForType(int32_t mediaType)
{
    // Only none, audio and video have flags of their own. Any other type, an unknown number
    // included, asks for both audio and video.
    switch (mediaType) {
    case kMediaNone:
        return 0;
    case kMediaAudio:
        return kFlagAudio;
    case kMediaVideo:
        return kFlagVideo;
    default:
        return kFlagBoth;
    }
}

Utils::CStringW CCallSession::MediaTypeName(int32_t mediaType)
{
    switch (mediaType) {
    case kMediaNone:
        return L"none";
    case kMediaAudio:
        return L"audio";
    case kMediaVideo:
        return L"video";
    case kMediaControl:
        return L"control";
    case kMediaApplication:
        return L"application";
    case kMediaIm:
        return L"im";
    case kMediaAudioVideo:
        return L"audiovideo";
    case kMediaAudioAndVideo:
        return L"audioandvideo";
    default:
        return L"unknown";
    }
}

// --- ringing ----------------------------------------------------------------------

Utils::CStringW CCallSession::GetAlertType(const Utils::CArray<Utils::CStringW>& alertInfo)
{
    // The first parameter that holds the key decides, even if its value is empty; later ones are
    // not looked at. With no such parameter the result is empty, which RingKindOfAlertType takes
    // as a normal ring.
    for (unsigned i = 0; i < alertInfo.GetCount(); ++i) {
        const Utils::CStringW& parameter = *alertInfo.GetAt(static_cast<int>(i));
        if (!parameter.Contains(kRingAlertTypeKey))
            continue;
        // The value follows the key; an address before it may hold "=" of
        // its own (a query), so the first "=" of the parameter is not used.
        Utils::CStringW type =
            parameter.Mid(parameter.Find(kRingAlertTypeKey) + static_cast<int>(wcslen(kRingAlertTypeKey)));
        // The value runs to the end of the parameter. It is made lower case because the
        // comparisons elsewhere use lower-case names, so "Priority" is found as "priority".
        type.MakeLower();
        return type;
    }
    return Utils::CStringW();
}

// Unlike RingKindOfAlertType this has a side effect: an auto-callback ring means the callback has
// arrived, so the observer is told that the feature is off. Call it once for each ring, or the
// observer is told again.
int32_t CCallSession::GetRingType(const Utils::CArray<Utils::CStringW>& alertInfo)
{
    const int32_t kind = RingKindOfAlertType(GetAlertType(alertInfo));
    if (kind == kRingAutoCallback && m_generateEvents && m_observer)
        m_observer->FeatureStateUpdate(this, L"auto-callback", L"off");
    return kind;
}

int32_t CCallSession::GetAlertTypeCode(const Utils::CArray<Utils::CStringW>& alertInfo)
{
    // The position in this table is the code that is returned: "priority" is 0 and "acd-external"
    // is 12. Inserting or moving an entry changes the codes callers receive.
    static const wchar_t* const kCodes[] = {
        L"priority",        L"internal",     L"external",      L"no-ring",      L"hold-recall",
        L"transfer-recall", L"intercom",     L"auto-callback", L"dac-priority", L"dac-internal",
        L"dac-external",    L"acd-internal", L"acd-external",
    };
    const Utils::CStringW type = GetAlertType(alertInfo);
    for (int32_t code = 0; code < static_cast<int32_t>(sizeof(kCodes) / sizeof(kCodes[0])); ++code)
        if (type == kCodes[code])
            return code;
    // Reached for a type outside the table and also when there is no alert type at all.
    return -1;
}

// Records what a ring would announce without ringing: nothing is sent, no tone is played, the
// state stays and the observer is not told. For that reason it uses RingKindOfAlertType and not
// GetRingType. An external ring sets no property here, though it does in StartRinging.
void CCallSession::GetDisplayInfoFromRing(const Utils::CArray<Utils::CStringW>& alertInfo)
{
    CallSessionLog()->LogDebug(Utils::LOG_CAT_SESSION, L"CALL[%d]: CCallSession::GetDisplayInfoFromRing().",
                               m_sessionId);
    m_alertInfo = alertInfo;
    const Utils::CStringW alertType = GetAlertType(alertInfo);
    const Utils::CStringW property = RingFeatureProperty(RingKindOfAlertType(alertType), alertType, false);
    if (!property.IsEmpty())
        SetProperty(property, L"on");
}

int32_t CCallSession::StartRinging(const Utils::CArray<Utils::CStringW>& alertInfo, int32_t value)
{
    Utils::CLogger* log = CallSessionLog();
    log->LogDebug(Utils::LOG_CAT_SESSION, L"CALL[%d]: CCallSession::StartRinging().", m_sessionId);
    // An ignored call answers 0, the same as success, but sends no ringing indication and leaves
    // the state and the stored alert information alone.
    if (m_ignored) {
        log->LogDebug(Utils::LOG_CAT_SESSION,
                      L"CALL[%d]: CCallSession::StartRinging: Session was previously ignored. Will not start ringing.",
                      m_sessionId);
        return 0;
    }

    m_alertInfo = alertInfo;
    // Starts as a failure, so a session without a signal interface takes the error path below.
    int32_t sent = 1;
    // The media session goes along with the indication unless the session is to ring without
    // media.
    if (m_signalInterface)
        sent = m_ringWithoutMedia ? m_signalInterface->CallRinging(m_uaLineId)
                                  : m_signalInterface->CallRinging(m_uaLineId, &m_mediaSession);
    if (sent != 0) {
        log->LogError(Utils::LOG_CAT_SESSION,
                      L"CCallSession::StartRinging: Ringing indication could not be sent to the network.");
        return 1;
    }

    // This runs only once the indication has been sent, so a failed ring sets no property and
    // reports no feature change.
    const int32_t ringKind = GetRingType(alertInfo);
    const Utils::CStringW alertType = GetAlertType(alertInfo);
    const Utils::CStringW property = RingFeatureProperty(ringKind, alertType, true);
    if (!property.IsEmpty())
        SetProperty(property, L"on");

    // A tone from an earlier ring is ended before PlayAlert puts a new id into m_toneId.
    EndTone(0);
    if (m_mediaManager) {
        Config::CConfigurationManager* config = Config::CConfigurationManager::GetInstance();
        // The configured pattern is the starting point, and its default "1" gives index 0.
        int32_t index = RingAlertTableIndexOf(config->GetStringValue(Config::Param::PersonalRingTonePattern, L"1"));
        Utils::CStringW contactPattern;
        IContactDirectory* directory = GetContactDirectory();
        // A known contact's own pattern takes precedence, but only if it is not empty. A contact
        // pattern that is no number gives index 0 and does not fall back to the configured
        // pattern.
        if (m_contactId >= 0 && directory && directory->GetRingPattern(m_contactId, contactPattern) &&
            !contactPattern.IsEmpty())
            index = RingAlertTableIndexOf(contactPattern);
        m_mediaManager->SetAlertTableIndex(index, kFlagAudio);

        // With auto answer on, a short tone replaces the alert and m_toneId is left alone.
        if (config->GetIntValue(Config::Param::AutoAnswerMode, 0) != 0) {
            if (Media::IAudioManager* audio = m_mediaManager->GetAudioManager())
                audio->PlayTone(kToneAutoAnswer, 0);
            // The pause holds up the calling thread, so signaling handled on that thread waits as
            // well.
            GetSleeper().Sleep(kRingAutoAnswerPauseMs);
        } else {
            // An auto-callback call sounds like a priority call, but the property above was chosen
            // from the unchanged kind, so it is not announced as one.
            const int32_t played = ringKind == kRingAutoCallback ? kRingPriority : ringKind;
            m_toneId = m_mediaManager->PlayAlert(played, value != 0, kFlagAudio);
        }
    }
    // The state is set even without a media manager: a call that cannot be heard is still ringing
    // and can be answered.
    m_state.SetState(CSessionState::IncomingRinging);
    return 0;
}

void CCallSession::Ignore()
{
    CallSessionLog()->LogDebug(Utils::LOG_CAT_SESSION, L"CALL[%d]: Ignore().", m_sessionId);
    // The flag silences later StartRinging calls too. The state stays at incoming ringing, so an
    // ignored call can still be answered or redirected.
    m_ignored = true;
    if (m_state.GetState() == CSessionState::IncomingRinging)
        EndTone(0);
}

// --- answering and refusing ---------------------------------------------------------

int32_t CCallSession::Answer(int32_t value, const Utils::CStringW& data)
{
    Utils::CLogger* log = CallSessionLog();
    if (m_state.GetState() != CSessionState::IncomingRinging) {
        // A second answer to an active call is reported as success and does nothing, so a repeated
        // request does no harm. Any state other than these two is refused.
        if (m_state.GetState() == CSessionState::Active) {
            log->LogDebug(Utils::LOG_CAT_SESSION,
                          L"CALL[%d]: Answer request is received, but call is Already Anwsered. .", m_sessionId);
            return 0;
        }
        log->LogError(Utils::LOG_CAT_SESSION,
                      L"CALL[%d]: Answer request is received, but call is not in incoming state. Answer request is "
                      L"denied.",
                      m_sessionId);
        return Config::kResultInvalidSessionState;
    }

    // For a linked session the media description is set up by SetMediaForShuffle for the answer
    // alone. The copy taken here is put back once the answer has been sent.
    Utils::CMediaSession copy;
    copy = m_mediaSession;
    if (m_linkedSession)
        SetMediaForShuffle(m_linkedSession);
    ApplyVideoMediaState(0);
    // A missing signal interface counts as a refused answer. In both cases the state remains
    // incoming ringing and the tone is not ended.
    if (!m_signalInterface ||
        m_signalInterface->AnswerCallSession(m_uaLineId, m_mediaSession.bandwidth, &m_mediaSession, m_anonymousLineSet,
                                             value, data) != 0) {
        log->LogError(Utils::LOG_CAT_SESSION, L"CALL[%d]: Answer: Unable to answer the call.", m_sessionId);
        return 1;
    }
    if (m_linkedSession)
        m_mediaSession = copy;
    EndTone(0);

    const Utils::CBaseMediaConnection* audio = GetAudioConnection();
    // Three cases follow. With no audio connection or with a linked session no media is started
    // here; with usable audio it starts now; otherwise the far end's address is still open. The
    // first and the last go on to make the call active without media.
    if (!audio || m_linkedSession) {
        log->LogDebug(Utils::LOG_CAT_SESSION, L"CALL[%d]: No Audio Connection Info is present in this session.",
                      m_sessionId);
    } else if (HasUsableAudio()) {
        const int32_t result = StartMedia();
        if (result != 0) {
            log->LogError(Utils::LOG_CAT_SESSION,
                          L"CALL[%d]: Answer: VoIP cannot be started. Unable to answer the call.", m_sessionId);
            return result;
        }
    } else {
        log->LogDebug(Utils::LOG_CAT_SESSION, L"CALL[%d]: Answer: Far-end caller VoIP address is not known yet.",
                      m_sessionId);
    }

    // The answer's INVITE transaction lasts until the far end's ACK: a
    // request that meets it (glare) is cached and sent again on that ACK.
    m_resendCachedRequestOnAck = true;
    m_state.SetState(CSessionState::Active);
    log->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: Answer: Call from %ls has been answered.", m_sessionId,
                 m_destinationURL.GetString());
    return 0;
}

// Answers by starting a call that names the dialog it replaces through its call id and two tags.
// There is no test for the ringing state. The session goes to Starting and not to Active, because
// this is an outgoing request whose result is still to come.
int32_t CCallSession::Answer(const SReplacesRecord& replaces)
{
    ApplyVideoMediaState(0);
    if (!m_signalInterface ||
        m_signalInterface->AnswerCallSession(m_requestURL, m_destinationURL, m_uaLineId, replaces.callId,
                                             replaces.fromTag, replaces.toTag, m_lineAppearanceId,
                                             m_lineAppearanceOwner, m_mediaSession.bandwidth, &m_mediaSession) != 0) {
        CallSessionLog()->LogError(Utils::LOG_CAT_SESSION, L"CALL[%d]: Answer: Unable to start a call session.",
                                   m_sessionId);
        return 1;
    }
    m_state.SetState(CSessionState::Starting);
    CallSessionLog()->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: Answer: Call to %ls has been started.", m_sessionId,
                              m_destinationURL.GetString());
    return 0;
}

bool CCallSession::Deny(int32_t sipCode, const Utils::CStringW& reason)
{
    // True means that the user agent accepted the refusal. The session's state is not changed
    // here.
    return m_signalInterface && m_signalInterface->DenySession(m_uaLineId, sipCode, reason) == 0;
}

int32_t CCallSession::Redirect(const Utils::CStringW& target)
{
    // Only a call that is still ringing can be sent elsewhere; otherwise the caller gets the same
    // state error as from Answer.
    if (m_state.GetState() != CSessionState::IncomingRinging) {
        CallSessionLog()->LogError(
            Utils::LOG_CAT_SESSION,
            L"CALL[%d]:  Redirected request is received when it is not in Ringing state. Redirect "
            L"request is denied.",
            m_sessionId);
        return Config::kResultInvalidSessionState;
    }
    return m_signalInterface ? m_signalInterface->Redirect(m_uaLineId, target) : 1;
}

// The line comes from accepting the redirect on the originating line, so this takes the place of
// Start and Reserve. The destination URL must already be the redirect target when it is called.
int32_t CCallSession::StartToRedirectTarget(int32_t originatingLineId)
{
    const int32_t line = m_signalInterface
                             ? m_signalInterface->AcceptRedirect(m_destinationURL, originatingLineId,
                                                                 m_mediaSession.bandwidth, &m_mediaSession)
                             : -1;
    // A negative result is stored as well, so that HasLine answers false after a failure.
    m_uaLineId = line;
    if (line < 0)
        CallSessionLog()->LogError(Utils::LOG_CAT_SESSION,
                                   L"CALL[%d]: StartToRedirectTarget: Unable to start Redirect.", m_sessionId);
    return line;
}

// Works as StartToRedirectTarget does, with the line coming from the call management screening
// request.
int32_t CCallSession::StartToScreenTarget(int32_t originatingLineId)
{
    const int32_t line =
        m_signalInterface ? m_signalInterface->AcceptCallManagementScreening(m_destinationURL, originatingLineId,
                                                                             m_mediaSession.bandwidth, &m_mediaSession)
                          : -1;
    m_uaLineId = line;
    if (line < 0)
        CallSessionLog()->LogError(Utils::LOG_CAT_SESSION,
                                   L"CALL[%d]: StartToScreenTarget: Unable to start CallManagementScreening.",
                                   m_sessionId);
    return line;
}

// --- feature indications ------------------------------------------------------------

void CCallSession::EndFeatureIndications(int32_t value)
{
    // Only a call in one of these early, outgoing states has indications to end. In any other
    // state the method returns before the clearing below, so the properties are kept.
    switch (m_state.GetState()) {
    case CSessionState::Inactive:
    case CSessionState::Ringing:
    case CSessionState::Starting:
    case CSessionState::LineReserving:
    case CSessionState::LineReservingURIDialing:
    case CSessionState::LineReservingDigitStringComplete:
        break;
    default:
        return;
    }
    static const wchar_t* const kIndicated[] = {
        L"whisper-page",         L"priority-call",        L"call-unpark",         L"call-pickup",
        L"call-pickup-extended", L"call-pickup-directed", L"calling-party-block", L"calling-party-unblock",
        L"auto-intercom",        L"dial-intercom",
    };
    // The observer is told "off" for each property in the table. It is called while m_properties
    // is being walked, so it must not add or remove properties of this session from the callback.
    if (m_generateEvents && m_observer) {
        for (const CSessionProperty& property : m_properties)
            for (const wchar_t* name : kIndicated)
                if (property.GetName() == name)
                    m_observer->FeatureInvocationResult(this, property.GetName(), L"off", value);
    }
    // All properties go, including those outside the table and also when there is no observer to
    // tell.
    m_properties.clear();
}

void CCallSession::ReportFeatureState(const Utils::CStringW& value)
{
    if (!m_generateEvents || !m_observer)
        return;
    // Only these three features are reported, each with the same value and only if the session has
    // the property. The properties themselves are not changed.
    for (const CSessionProperty& property : m_properties) {
        const Utils::CStringW& name = property.GetName();
        if (name == L"whisper-page" || name == L"mct" || name == L"one-touch-recording")
            m_observer->FeatureStateUpdate(this, name, value);
    }
}

// --- reports to the observer ----------------------------------------------------------

void CCallSession::GenerateEndedEvent()
{
    if (m_generateEvents && m_observer)
        m_observer->SessionEnded(this, true, false);
}

void CCallSession::GenerateEstablishedEvent()
{
    if (m_generateEvents && m_observer)
        m_observer->SessionEstablished(this);
}

void CCallSession::GenerateUpdatedEvent()
{
    if (m_generateEvents && m_observer)
        m_observer->SessionUpdated(this, false, true);
}

void CCallSession::GenerateFailedEvent(int32_t connectionId, int32_t errorCode)
{
    // A failure is the one report that leaves a trace when nobody listens: the connection id
    // appears only in that log line and is not passed to the observer.
    if (m_generateEvents && m_observer) {
        m_observer->SessionFailed(this, errorCode, false);
        return;
    }
    CallSessionLog()->LogError(Utils::LOG_CAT_SESSION,
                               L"CALL[%d]: Session %d failed (error code %d); no observer is told.", m_sessionId,
                               connectionId, errorCode);
}

// --- the debug dump -------------------------------------------------------------------

void CCallSession::LogSessionInfo() const
{
    Utils::CLogger* log = CallSessionLog();
    // Leaves early so that the long text is not built when debug logging is off.
    if (!log->IsLogEnabled(Utils::LOG_CAT_SESSION, Utils::LOG_DEBUG))
        return;
    Utils::CStringW text;
    text.Format(L"CALL[%d]= {", m_sessionId);
    // Both helpers append to the one text by reference, and the number helper goes through the
    // line helper, so each entry starts on a new line in the same form.
    auto line = [&text](const wchar_t* label, const Utils::CStringW& value) {
        text += L"\n ";
        text += label;
        text += L"= ";
        text += value;
    };
    auto number = [&line](const wchar_t* label, int64_t value) {
        line(label, Utils::CStringW(std::to_wstring(value).c_str()));
    };
    line(L"Destination URL", m_destinationURL);
    line(L"Local URL", m_localURL);
    line(L"Remote Display Name", m_remoteDisplayName);
    line(L"Preferred Remote Display Name", m_preferredRemoteDisplayName);
    line(L"Destination PAI URL", m_destinationPAIURL);
    line(L"Request URL", m_requestURL);
    line(L"Remote Contact URL", m_remoteContactURL);
    line(L"State", m_state.GetStateName());
    number(L"UA Line ID", m_uaLineId);
    number(L"Session ID", m_sessionId);
    number(L"Conference ID", m_conferenceId);
    number(L"Conference Type", m_conferenceType);
    number(L"Contact ID", m_contactId);
    line(L"Generate Events", InfoFlagText(m_generateEvents));
    number(L"Session Type", m_sessionType);
    line(L"Playing Ringback", InfoFlagText(m_playingRingback));
    line(L"Held by far-end", InfoFlagText(m_heldByFarEnd));
    line(L"Hold Requested While Ringing", InfoFlagText(m_holdRequestedWhileRinging));
    line(L"Early Media In Progress", InfoFlagText(m_earlyMediaInProgress));
    line(L"Remote Party Is Focus", InfoFlagText(m_remotePartyIsFocus));
    // A session without a transferor shows -1, since its pointer is null and may not be followed.
    number(L"Session associated with transferor", m_transferorSession ? m_transferorSession->GetSessionId() : -1);
    line(L"Part of an attended transfer", InfoFlagText(m_partOfAttendedTransfer));
    const Utils::CBaseMediaConnection* audio = GetAudioConnection();
    // The codec and payload details need an audio connection. Each branch adds its own closing
    // brace, so the text is complete either way.
    if (audio) {
        number(L"VoIP Session ID", m_mediaSession.mediaSessionId);
        line(L"Far-end VoIP Address", audio->remoteAddress.ToString());
        number(L"Codec", GetAudioCodec());
        number(L"Frame Per Packet", InfoPacketSize(audio->txCapabilities));
        number(L"Transmit DTMF Payload", InfoDtmfPayload(audio->txCapabilities));
        number(L"Receive DTMF Payload", InfoDtmfPayload(audio->rxCapabilities));
        line(L"Monitoring VoIP Status", InfoFlagText(m_monitoringVoIPStatus));
        text += L" }";
    } else {
        text += L"\n No Audio info available }";
    }
    // The text is passed as an argument and not as the format, because the URLs in it may hold
    // percent signs.
    log->LogDebug(Utils::LOG_CAT_SESSION, L"%ls", text.GetString());
}

} // namespace Control
