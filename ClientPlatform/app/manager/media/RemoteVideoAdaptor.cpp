// The remote video adaptor: its sessions, their requests and the engine's
// capability updates.
#include "manager/media/RemoteVideoAdaptor.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/media/RemoteAdaptorMedia.h"
#include "manager/message/MessageCategory.h"
#include "media/MediaSession.h"
#include "message/MediaSessionMessages.h"
#include "message/MessageTypeIds.h"

namespace Media {

namespace {

// Lets one video session at a time use a remote engine, turning each session operation into a
// request. CreateSession stores the id the engine gave the session and StartSession reserves the
// adaptor; update, stop and key frame need both, mute only the reservation. Create, start and
// update wait for the answer and give 6 without one, while stop, end, mute and key frame pass the
// request on and look at no answer. OnMessageReceived takes capability updates itself and leaves
// other answers to the base class. m_stateLock guards the id map and the capabilities; the
// reservation is an atomic session id, -1 when free.
constexpr int kRemoteVideoLog = Utils::LOG_CAT_VIDEOADAP;
constexpr etMEDIA_TYPE kRemoteVideoType = 1; // video
// From this many time-outs in a row on, each is reported as a run.
constexpr int32_t kRemoteVideoTimeoutRun = 3;

} // namespace

CRemoteVideoAdaptor::CRemoteVideoAdaptor(int32_t clientId, int32_t destination)
    : CBaseRemoteAdaptor(clientId, destination)
{
}

// Unsubscribes in this destructor, while the members that OnMessageReceived works on still exist.
// After Terminate this is a second call.
CRemoteVideoAdaptor::~CRemoteVideoAdaptor()
{
    Unsubscribe();
}

int CRemoteVideoAdaptor::Initialize()
{
    Utils::CArray<int> categories;
    categories.Add(Msg::MSG_CATEGORY_MEDIA_SESSION);
    // The engine's capability updates come in this category.
    categories.Add(Msg::MSG_CATEGORY_MEDIA_CAPABILITIES);
    Subscribe(categories);
    Utils::Log()->LogDebug(kRemoteVideoLog,
                           L"CRemoteVideoAdaptor::Initialize(): Remove Video Adaptor Initialized Successfully\n");
    return 0;
}

int CRemoteVideoAdaptor::Terminate()
{
    Unsubscribe();
    Utils::Log()->LogDebug(kRemoteVideoLog, L"CRemoteVideoAdaptor::Terminate(): Remote Video Adaptor Terminated\n");
    return 0;
}

// Reached from CreateSession and from OnMessageReceived, so it takes the lock itself. A std::mutex
// must not be locked twice by one thread: a caller must not hold m_stateLock. Formats that are not
// accepted give false and no log entry.
bool CRemoteVideoAdaptor::SetMediaCapabilities(const Utils::CArray<Msg::CMediaFormat>& formats)
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    if (!SetRemoteMediaFormats(m_mediaCapabilities, formats))
        return false;
    Utils::Log()->LogDebug(kRemoteVideoLog,
                           L"CRemoteVideoAdaptor::SetMediaCapabilities() Media Capabilities Set To:\n");
    m_mediaCapabilities.LogFormats();
    return true;
}

Utils::CMediaCapabilities CRemoteVideoAdaptor::CopySupportedMediaCapabilities()
{
    // The returned copy is made before the lock is released, so a caller never sees a list that an
    // update is just changing.
    std::lock_guard<std::mutex> lock(m_stateLock);
    return m_mediaCapabilities;
}

// Gives -1 for a session that was not created or has been ended. The id may change once the lock
// is released, so the result is a snapshot.
int32_t CRemoteVideoAdaptor::GetRemoteSessionId(int32_t mediaSessionId) const
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    auto found = m_remoteSessionIds.find(mediaSessionId);
    return found == m_remoteSessionIds.end() ? -1 : found->second;
}

// Storing -1 removes the entry, so the map holds only usable ids and a lookup gives the same -1 as
// for an unknown session. Another id for the same session replaces the earlier one.
void CRemoteVideoAdaptor::SetRemoteSessionId(int32_t mediaSessionId, int32_t remoteSessionId)
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    if (remoteSessionId == -1)
        m_remoteSessionIds.erase(mediaSessionId);
    else
        m_remoteSessionIds[mediaSessionId] = remoteSessionId;
}

void CRemoteVideoAdaptor::OnMessageReceived(Msg::CBaseMessage* message)
{
    // The null test must come first, as the others read the message. Timer messages and requests
    // are dropped here and do not reach the base class.
    if (!message || message->category == Msg::MSG_CATEGORY_TIMER || message->kind == Msg::MSG_KIND_REQUEST)
        return;
    // A capabilities answer ends here even when it belongs to another client or fails the cast; it
    // is not passed on to the base class.
    if (message->typeId == Msg::eMSG_GET_MEDIA_CAPABILITIES_RESPONSE) {
        // Another engine's capabilities are not this adaptor's.
        auto* capabilities = dynamic_cast<Msg::CGetMediaCapabilitiesResponse*>(message);
        if (capabilities && capabilities->clientId == static_cast<unsigned>(GetClientId()))
            SetMediaCapabilities(capabilities->mediaFormats);
        return;
    }
    CBaseRemoteAdaptor::OnMessageReceived(message);
}

// Adds logging and the count of time-outs in a row to the base class's wait. The count spans all
// sessions and request types, and an answer resets it even when its status reports a failure. Null
// means time-out, which the callers turn into 6.
std::unique_ptr<Msg::CBaseResponse>
CRemoteVideoAdaptor::WaitForVideoResponse(Msg::CBaseRequest& request, int responseTypeId, const wchar_t* requestName)
{
    Utils::Log()->LogDebug(kRemoteVideoLog, L"CRemoteVideoAdaptor::WaitForResponse() for request %s\n", requestName);
    std::unique_ptr<Msg::CBaseResponse> response = WaitForResponse(request, responseTypeId, false);
    if (response) {
        m_successiveTimeouts = 0;
    } else {
        // The local copy keeps the test and the log on the same number. With the limit at 3, the
        // fourth time-out in a row is the first one reported as a run.
        const int32_t timeouts = ++m_successiveTimeouts;
        Utils::Log()->LogError(kRemoteVideoLog, L"CRemoteVideoAdaptor::WaitForResponse(): timeout for request %s\n",
                               requestName);
        if (timeouts > kRemoteVideoTimeoutRun) {
            Utils::Log()->LogError(kRemoteVideoLog, L"CRemoteVideoAdaptor::WaitForResponse(): %d successive timeouts\n",
                                   timeouts);
        }
    }
    Utils::Log()->LogDebug(kRemoteVideoLog, L"CRemoteVideoAdaptor::WaitForResponse(): RETURN\n");
    return response;
}

// A free adaptor counts as not held, so this gives false for -1. CheckHeldSession is stricter and
// demands that the session itself is the holder.
bool CRemoteVideoAdaptor::HeldByAnother(const Utils::CMediaSession& session) const
{
    const int32_t reserved = m_reservedSession.load();
    return reserved >= 0 && reserved != session.mediaSessionId;
}

void CRemoteVideoAdaptor::Release(const Utils::CMediaSession& session)
{
    // The exchange frees the adaptor only if this session holds it: with 7 reserved, a release for
    // 9 changes nothing, and a repeated release does no harm. It needs a local variable because a
    // failed exchange writes the actual holder into it.
    int32_t holder = session.mediaSessionId;
    m_reservedSession.compare_exchange_strong(holder, -1);
}

int CRemoteVideoAdaptor::CheckHeldSession(const Utils::CMediaSession& session, const wchar_t* operation)
{
    // A free adaptor fails as well, since -1 differs from the session's id; the log then shows -1
    // as the other session. So a session must have passed StartSession before it can be updated or
    // stopped.
    const int32_t reserved = m_reservedSession.load();
    if (reserved != session.mediaSessionId) {
        Utils::Log()->LogError(kRemoteVideoLog,
                               L"CRemoteVideoAdaptor::%ls(): Failed for sessionId[%d] - Adaptor in use by another "
                               L"sessionId[%d]\n",
                               operation, session.mediaSessionId, reserved);
        return 1;
    }
    // Holding the adaptor is not enough: without the engine's id from CreateSession, the request
    // could not name a session there.
    const int32_t remoteId = GetRemoteSessionId(session.mediaSessionId);
    if (remoteId == -1) {
        Utils::Log()->LogError(kRemoteVideoLog, L"CRemoteVideoAdaptor::%ls(): Failed no valid remote sessionId[%d]\n",
                               operation, remoteId);
        return 1;
    }
    return 0;
}

// --- sessions --------------------------------------------------------------------

int CRemoteVideoAdaptor::CreateSession(const Utils::CMediaSession& session)
{
    Utils::Log()->LogDebug(kRemoteVideoLog, L"CRemoteVideoAdaptor::CreateSession(): sessionId[%d]\n",
                           session.mediaSessionId);
    Msg::CCreateMediaSessionRequest request;
    request.connectionId = session.callSessionId;
    // The engine is told the local id here and answers with its own. If local session 12 is
    // answered with 40, the map keeps 12 to 40, and start, update, stop, key frame and terminate
    // requests carry 40.
    request.sessionId = session.mediaSessionId;
    std::unique_ptr<Msg::CBaseResponse> answer =
        WaitForVideoResponse(request, Msg::eMSG_CREATE_MEDIA_SESSION_RESPONSE, L"CreateMediaSessionRequest");
    // No answer and an answer of another type both leave this null, and both are reported as 6.
    auto* response = dynamic_cast<Msg::CCreateMediaSessionResponse*>(answer.get());
    if (!response) {
        Utils::Log()->LogError(kRemoteVideoLog,
                               L"CRemoteVideoAdaptor::CreateSession(): Request Timed out to Remote Adaptor \n");
        return 6;
    }
    if (response->statusCode != 0)
        return static_cast<int>(response->statusCode);
    SetRemoteSessionId(session.mediaSessionId, response->sessionId);
    // The session is const but its connection is not, so the code below writes the engine's
    // address, bandwidth and mute state into the caller's object. Having no video connection still
    // counts as success, because the engine's id is already stored.
    Utils::CBaseMediaConnection* video = session.GetVideoConnection();
    if (!video)
        return 0;
    for (unsigned i = 0; i < response->mediaInfoIn.GetCount(); ++i) {
        const CMediaInformation& entry = *response->mediaInfoIn.GetAt(static_cast<int>(i));
        SetMediaCapabilities(entry.mediaFormats);
        // Entries of other media types do not touch the connection, and the first video entry ends
        // the loop.
        if (entry.mediaType != kRemoteVideoType)
            continue;
        video->localAddress = Utils::CHostAddress(entry.localIPAddress, static_cast<uint16_t>(entry.localRtpPort));
        video->bandwidth = entry.mediaMaxBitRate;
        // Neither idle (0) nor active (1): the engine starts it muted.
        if (entry.mediaState != 0 && entry.mediaState != 1) {
            // State 2, for example, marks both the connection and the adaptor as muted, so IsMuted
            // gives true with or without a video connection.
            video->state.SetTxState(Utils::MEDIA_STATE_MUTED, true);
            video->txMutedByUser = true;
            m_adaptorMuted = true;
        }
        break;
    }
    return 0;
}

int CRemoteVideoAdaptor::StartSession(const Utils::CMediaSession& session)
{
    Utils::Log()->LogDebug(kRemoteVideoLog, L"CRemoteVideoAdaptor::StartSession(): sessionId[%d]\n",
                           session.mediaSessionId);
    // Takes the adaptor if it is free, in one atomic step so that two sessions cannot both get it.
    // On failure, expected holds the actual holder: with 7 reserved, starting 7 again goes on,
    // while 9 gets 1. The weak form could fail on a free adaptor and leave -1 here, which would be
    // taken for another holder.
    int32_t expected = -1;
    if (!m_reservedSession.compare_exchange_strong(expected, session.mediaSessionId) &&
        expected != session.mediaSessionId) {
        Utils::Log()->LogError(
            kRemoteVideoLog,
            L"CRemoteVideoAdaptor::StartSession: Unable to Reserve Adaptor for Session (Session Id: %d)\n",
            session.mediaSessionId);
        return 1;
    }
    const Utils::CBaseMediaConnection* video = session.GetVideoConnection();
    if (!video) {
        Utils::Log()->LogError(kRemoteVideoLog,
                               L"CRemoteVideoAdaptor::StartSession(): Failed due to null video connection\n");
        return 1;
    }
    Msg::CStartMediaSessionRequest request;
    request.connectionId = session.callSessionId;
    request.sessionId = GetRemoteSessionId(session.mediaSessionId);
    // The same connection is described twice; the third argument is false for the receiving side
    // and true for the sending side.
    request.mediaInfoRx.Add(BuildRemoteMediaInformation(*video, kRemoteVideoType, false, false));
    request.mediaInfoTx.Add(BuildRemoteMediaInformation(*video, kRemoteVideoType, true, false));
    auto response = WaitForVideoResponse(request, Msg::eMSG_START_MEDIA_SESSION_RESPONSE, L"StartMediaSessionRequest");
    if (!response) {
        Utils::Log()->LogError(kRemoteVideoLog, L"CRemoteVideoAdaptor::StartSession(): Failed due to a response "
                                                L"timeout from the remote adaptor\n");
        return 6;
    }
    // The engine's status is passed on unchanged, so a 1 or 6 seen by the caller may come from the
    // engine or from the checks above.
    return static_cast<int>(response->statusCode);
}

int CRemoteVideoAdaptor::UpdateSession(const Utils::CMediaSession& session)
{
    Utils::Log()->LogDebug(kRemoteVideoLog, L"CRemoteVideoAdaptor::UpdateSession(): sessionId[%d]\n",
                           session.mediaSessionId);
    // Checked before the request is built, so a session that is not the holder changes nothing on
    // the engine.
    if (CheckHeldSession(session, L"UpdateSession") != 0)
        return 1;
    const Utils::CBaseMediaConnection* video = session.GetVideoConnection();
    if (!video) {
        Utils::Log()->LogError(kRemoteVideoLog,
                               L"CRemoteVideoAdaptor::UpdateSession(): Failed due to null video connection\n");
        return 1;
    }
    Msg::CUpdateMediaSessionRequest request;
    request.connectionId = session.callSessionId;
    request.sessionId = GetRemoteSessionId(session.mediaSessionId);
    FillRemoteUpdateInformation(request.txMediaInfo, request.rxMediaInfo, *video, kRemoteVideoType, false);
    auto response =
        WaitForVideoResponse(request, Msg::eMSG_UPDATE_MEDIA_SESSION_RESPONSE, L"UpdateMediaSessionRequest");
    if (!response) {
        Utils::Log()->LogError(kRemoteVideoLog, L"CRemoteVideoAdaptor::UpdateSession(): Failed due to a "
                                                L"response timeout from the remote adaptor\n");
        return 6;
    }
    return static_cast<int>(response->statusCode);
}

// Gives 0 once the request is passed on, which does not mean that the engine has stopped. The
// adaptor is free for another session from then on, but the engine's id stays in the map so that
// EndSession can still use it.
int CRemoteVideoAdaptor::StopSession(const Utils::CMediaSession& session, int32_t direction)
{
    Utils::Log()->LogDebug(kRemoteVideoLog, L"CRemoteVideoAdaptor::StopSession(): sessionId[%d]\n",
                           session.mediaSessionId);
    if (CheckHeldSession(session, L"StopSession") != 0)
        return 1;
    if (!session.GetVideoConnection()) {
        Utils::Log()->LogError(kRemoteVideoLog,
                               L"CRemoteVideoAdaptor::StopSession(): Failed due to null video connection\n");
        return 1;
    }
    Msg::CStopMediaSessionRequest request;
    request.connectionId = session.callSessionId;
    request.sessionId = GetRemoteSessionId(session.mediaSessionId);
    request.mediaType = kRemoteVideoType;
    // 0 rx, 1 tx, 2 both.
    request.mediaDirection = direction == 2 ? 0 : direction == 1 ? 1 : 2;
    SendRequest(request);
    Release(session);
    return 0;
}

int CRemoteVideoAdaptor::EndSession(const Utils::CMediaSession& session, bool retainLocalResources,
                                    bool /*retainDevices*/)
{
    Utils::Log()->LogDebug(kRemoteVideoLog, L"CRemoteVideoAdaptor::EndSession(): sessionId[%d]\n",
                           session.mediaSessionId);
    // Refuses only when another session holds the adaptor. A session that was created but never
    // started passes, so its engine session can still be terminated.
    if (HeldByAnother(session)) {
        Utils::Log()->LogError(kRemoteVideoLog,
                               L"CRemoteVideoAdaptor::EndSession(): Failed for sessionId[%d] - Adaptor in use by "
                               L"another sessionId[%d]\n",
                               session.mediaSessionId, m_reservedSession.load());
        return 1;
    }
    // Direction 3 becomes 2 (both) in the request. The result is ignored on purpose of the order
    // here: for a session that was never started StopSession gives 1, and the terminate request
    // must go out all the same.
    StopSession(session, 3);
    // When local resources are kept, the engine's id stays in the map, so StartSession can be
    // called again without a new CreateSession.
    if (!retainLocalResources) {
        Msg::CTerminateMediaSessionRequest request;
        request.connectionId = session.callSessionId;
        // The id has to be read before the entry is erased below, otherwise the request would
        // carry -1.
        request.sessionId = GetRemoteSessionId(session.mediaSessionId);
        SendRequest(request);
        SetRemoteSessionId(session.mediaSessionId, -1);
        Release(session);
    }
    return 0;
}

// --- mute ------------------------------------------------------------------------

int CRemoteVideoAdaptor::ChangeMute(const Utils::CMediaSession& session, bool mute)
{
    const wchar_t* operation = mute ? L"MuteSession" : L"UnMuteSession";
    Utils::Log()->LogDebug(kRemoteVideoLog, L"CRemoteVideoAdaptor::%ls(): sessionId[%d]\n", operation,
                           session.mediaSessionId);
    // Only the holder may change the mute state. The engine's session id is not looked up, because
    // the requests below carry just a video flag and no session.
    if (m_reservedSession.load() != session.mediaSessionId) {
        Utils::Log()->LogError(kRemoteVideoLog,
                               L"CRemoteVideoAdaptor::%ls(): Failed for sessionId[%d] - Adaptor in use by another "
                               L"sessionId[%d]\n",
                               operation, session.mediaSessionId, m_reservedSession.load());
        return 1;
    }
    if (mute) {
        Msg::CMuteMediaRequest request;
        request.video.Set(true);
        SendRequest(request);
    } else {
        Msg::CUnMuteMediaRequest request;
        request.video.Set(true);
        SendRequest(request);
    }
    // Says that the request was passed on, not that the engine carried it out. The adaptor's own
    // mute flag is not changed here.
    return 0;
}

int CRemoteVideoAdaptor::MuteSession(const Utils::CMediaSession& session)
{
    return ChangeMute(session, true);
}

int CRemoteVideoAdaptor::UnMuteSession(const Utils::CMediaSession& session)
{
    return ChangeMute(session, false);
}

// Either flag is enough: the adaptor's, which applies to whatever session is asked about, or the
// connection's own. Without a video connection only the adaptor's flag counts.
bool CRemoteVideoAdaptor::IsMuted(const Utils::CMediaSession& session)
{
    const Utils::CBaseMediaConnection* video = session.GetVideoConnection();
    if (!video) {
        Utils::Log()->LogDebug(kRemoteVideoLog,
                               L"CRemoteVideoAdaptor::IsMuted(): Invalid Session - Adaptor Only IsMuted=%d\n",
                               m_adaptorMuted.load() ? 1 : 0);
        return m_adaptorMuted.load();
    }
    const bool muted = m_adaptorMuted.load() || video->txMutedByUser;
    Utils::Log()->LogDebug(kRemoteVideoLog, L"CRemoteVideoAdaptor::IsMuted(): Session IsMuted=%d\n", muted ? 1 : 0);
    return muted;
}

int CRemoteVideoAdaptor::GetSessionCount()
{
    Utils::Log()->LogDebug(kRemoteVideoLog, L"CRemoteVideoAdaptor::GetSessionCount(): Not Currently Implemented\n");
    return -1;
}

// Changes the local flag and tells the observer; no request goes to the engine. The flag is set
// first, so an observer that asks IsMuted during the call sees the new state.
bool CRemoteVideoAdaptor::Mute()
{
    m_adaptorMuted = true;
    if (m_videoObserver)
        m_videoObserver->OnVideoMuteStateChanged(true);
    return true;
}

bool CRemoteVideoAdaptor::Unmute()
{
    m_adaptorMuted = false;
    // The observer is optional and is told on every call, even when the flag was already clear.
    if (m_videoObserver)
        m_videoObserver->OnVideoMuteStateChanged(false);
    return true;
}

int CRemoteVideoAdaptor::SendVideoKeyFrame(const Utils::CMediaSession& session)
{
    Utils::Log()->LogDebug(kRemoteVideoLog, L"CRemoteVideoAdaptor::SendVideoKeyFrame(): sessionId[%d]\n",
                           session.mediaSessionId);
    // Fails with 1 unless this session holds the adaptor and has an engine id, so the lookup below
    // normally finds one.
    if (CheckHeldSession(session, L"SendVideoKeyFrame") != 0)
        return 1;
    Msg::CSendVideoKeyFrameRequest request;
    request.connectionId = session.callSessionId;
    request.sessionId = GetRemoteSessionId(session.mediaSessionId);
    SendRequest(request);
    return 0;
}

} // namespace Media
