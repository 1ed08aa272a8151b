// The remote audio adaptor's sessions and mute.
#include "manager/media/RemoteAudioAdaptor.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/data/RecordEnumerations.h"
#include "manager/config/ResultCodes.h"
#include "manager/media/RemoteAdaptorMedia.h"
#include "manager/message/MessageCategory.h"
#include "media/MediaSession.h"
#include "message/MediaSessionMessages.h"
#include "message/MessageTypeIds.h"

namespace Media {

namespace {

constexpr int kRemoteAudioLog = Utils::LOG_CAT_AUDIO;
constexpr etMEDIA_TYPE kRemoteAudioType = 0; // audio
constexpr const wchar_t* kRemoteAudioName = L"audio";
// Codec of the telephone-event format.
constexpr etCODEC kRemoteTelephoneEvent = 23;
// Media states of the messages.
constexpr etMEDIA_STATE kRemoteStateIdle = 0;
constexpr etMEDIA_STATE kRemoteStateActive = 1;
// Media directions of the stop request.
constexpr etMEDIA_DIRECTION kRemoteDirectionRx = 0;
constexpr etMEDIA_DIRECTION kRemoteDirectionTx = 1;
// The stop direction used unless the caller names transmit or receive alone.
constexpr etMEDIA_DIRECTION kRemoteDirectionBoth = 2;

} // namespace

// Nothing is observed yet. Until Initialize subscribes, no response reaches this adaptor, and a
// request that waits would run into its time-out.
CRemoteAudioAdaptor::CRemoteAudioAdaptor(int32_t clientId, int32_t destination)
    : CBaseRemoteAdaptor(clientId, destination)
{
}

// Stops the deliveries while this object is still whole. Left to the base destructor, a response
// could arrive when the members of this class are already gone.
CRemoteAudioAdaptor::~CRemoteAudioAdaptor()
{
    Unsubscribe();
}

// Takes over the formats the engine announced. An empty list gives false and leaves both the
// formats and the telephone-event support untouched.
bool CRemoteAudioAdaptor::SetMediaCapabilities(const Utils::CArray<Msg::CMediaFormat>& formats)
{
    if (!SetRemoteMediaFormats(m_mediaCapabilities, formats))
        return false;
    for (unsigned i = 0; i < formats.GetCount(); ++i) {
        // The support is only switched on here: a later list without the telephone-event format
        // does not switch it off.
        if (formats.GetAt(static_cast<int>(i))->codec == kRemoteTelephoneEvent)
            SetTelephoneEventSupport(true);
    }
    return true;
}

// Starts listening for the engine's answers and sends nothing itself. The media session category
// is the one subscribed to, so the responses awaited below must arrive under it.
int CRemoteAudioAdaptor::Initialize()
{
    Utils::Log()->LogDebug(kRemoteAudioLog, L"Initialize.\n");
    Utils::CArray<int> categories;
    categories.Add(Msg::MSG_CATEGORY_MEDIA_SESSION);
    Subscribe(categories);
    Utils::Log()->LogDebug(kRemoteAudioLog, L"Initialize(): Remove Adaptor Initialized Successfully\n");
    return 0;
}

// Ends the listening without telling the engine; sessions are ended through EndSession, which
// needs the subscription for its answer and so has to come before this call.
int CRemoteAudioAdaptor::Terminate()
{
    Unsubscribe();
    return 0;
}

// Copies the SRTP switches and the capability configurations from another set and leaves the
// formats alone.
void CRemoteAudioAdaptor::AddSRTPCapabilities(const Utils::CMediaCapabilities& capabilities)
{
    // Handed its own set, the removal below would empty the source before the loop could copy from
    // it.
    if (&capabilities == &m_mediaCapabilities)
        return;
    m_mediaCapabilities.SetSRTPEnabled(capabilities.IsSRTPEnabled());
    m_mediaCapabilities.SetCapabilityNegotiation(capabilities.IsCapabilityNegotiation());
    // Removed first, so that a repeated call replaces the configurations instead of piling them
    // up.
    m_mediaCapabilities.RemoveAllCapabilityCfgs();
    for (unsigned i = 0; i < capabilities.GetCapabilityCfgCount(); ++i)
        m_mediaCapabilities.AddCapabilityCfg(*capabilities.GetCapabilityCfgAt(static_cast<int>(i)));
}

// --- sessions ------------------------------------------------------------------

int CRemoteAudioAdaptor::CreateSession(const Utils::CMediaSession& session)
{
    // Asks the engine to create the session and takes over what it reserved. The result is 0 for
    // success, 6 when no usable answer came, and otherwise the engine's own status code.
    const int32_t call = session.callSessionId;
    Utils::Log()->LogDebug(kRemoteAudioLog, L"CALL[%d]: CreateSession(%ls): Sending CreateMediaSessionRequest\n", call,
                           kRemoteAudioName);
    Msg::CCreateMediaSessionRequest request;
    request.connectionId = session.callSessionId;
    request.sessionId = session.mediaSessionId;
    request.mediaType = kRemoteAudioType;
    // Asks for the concrete response class because mediaInfoIn is read below. A response of
    // another class also comes back as null and is treated like a time-out.
    auto response = WaitFor<Msg::CCreateMediaSessionResponse>(request, Msg::eMSG_CREATE_MEDIA_SESSION_RESPONSE, true);
    if (!response) {
        Utils::Log()->LogError(kRemoteAudioLog, L"CALL[%d]: CreateSession(%ls): Request Timed out to Remote Adaptor.\n",
                               call, kRemoteAudioName);
        return 6;
    }
    if (response->statusCode != 0) {
        Utils::Log()->LogError(kRemoteAudioLog,
                               L"CALL[%d]: CreateSession(%ls): Media engine returned error (code= %d) for %ls. Error "
                               L"message= %s.\n",
                               call, kRemoteAudioName, static_cast<int>(response->statusCode), kRemoteAudioName,
                               Config::ResultCodeToText(static_cast<int32_t>(response->statusCode)).GetString());
        return static_cast<int>(response->statusCode);
    }
    Utils::Log()->LogDebug(kRemoteAudioLog, L"CALL[%d]: CreateSession(%ls): Session successfully created.\n", call,
                           kRemoteAudioName);
    // The session is const, but its connection can be changed through this pointer; that is how
    // the reserved address reaches the caller's session.
    Utils::CBaseMediaConnection* connection = session.GetAudioConnection();
    if (!connection) {
        Utils::Log()->LogDebug(kRemoteAudioLog,
                               L"CALL[%d]: CreateSession(%ls): CreateMediaSessionResponse returned success. But there "
                               L"is no data returned from the media engine. ConnectionInfo structure is NULL.\n",
                               call, kRemoteAudioName);
        // Still a success: the engine has created the session, there is just no connection to
        // write its address to.
        return 0;
    }
    for (unsigned i = 0; i < response->mediaInfoIn.GetCount(); ++i) {
        const CMediaInformation& entry = *response->mediaInfoIn.GetAt(static_cast<int>(i));
        // The response may describe other media too. Should several audio entries come, the
        // address of the last one stays.
        if (entry.mediaType != kRemoteAudioType)
            continue;
        // The engine reserved the local address and port.
        connection->localAddress = Utils::CHostAddress(entry.localIPAddress, static_cast<uint16_t>(entry.localRtpPort));
        Utils::Log()->LogDebug(kRemoteAudioLog,
                               L"CALL[%d]: CreateSession(%ls): Reserved local address: %ls:%d. Media engine returned "
                               L"media state %ls\n",
                               call, kRemoteAudioName, entry.localIPAddress.GetString(), entry.localRtpPort,
                               MediaStateToText(entry.mediaState).GetString());
        // Each state other than 0 and 1 is taken as muted on the engine's side. A state of 2, for
        // example, mutes transmission on the connection, marks it as muted by the user and sets
        // the flag that IsMuted reads; states 0 and 1 leave an earlier mute as it is.
        if (entry.mediaState != kRemoteStateIdle && entry.mediaState != kRemoteStateActive) {
            connection->state.SetTxState(Utils::MEDIA_STATE_MUTED, true);
            connection->txMutedByUser = true;
            m_adaptorMuted = true;
        }
    }
    return 0;
}

// Sends the engine both directions of the audio connection and gives back its status code, 6 after
// a time-out, or 1 when the session has no audio connection.
int CRemoteAudioAdaptor::StartSession(const Utils::CMediaSession& session)
{
    const int32_t call = session.callSessionId;
    Utils::Log()->LogDebug(kRemoteAudioLog,
                           L"CALL[%d]: StartSession(%ls): Starting session on the Remote Adaptor (Session Id: %d)\n",
                           call, kRemoteAudioName, session.mediaSessionId);
    Utils::Log()->LogDebug(kRemoteAudioLog, L"CALL[%d]: StartSession(%ls): Sending StartMediaSessionRequest\n", call,
                           kRemoteAudioName);
    const Utils::CBaseMediaConnection* connection = session.GetAudioConnection();
    // Checked before the request is built, since both of its media records are read from the
    // connection.
    if (!connection) {
        Utils::Log()->LogError(kRemoteAudioLog,
                               L"CALL[%d]: StartSession(%ls): Response includes NULL connection information.\n", call,
                               kRemoteAudioName);
        return 1;
    }
    Msg::CStartMediaSessionRequest request;
    request.connectionId = session.callSessionId;
    request.sessionId = session.mediaSessionId;
    // Both records are sent even if a side has no formats, unlike in UpdateSession. They include
    // the crypto attributes, so the engine gets the keys of each direction with the start.
    request.mediaInfoRx.Add(BuildRemoteMediaInformation(*connection, kRemoteAudioType, false, true));
    request.mediaInfoTx.Add(BuildRemoteMediaInformation(*connection, kRemoteAudioType, true, true));
    // The status code is a member of the base response, so no concrete class is needed here.
    auto response = WaitForResponse(request, Msg::eMSG_START_MEDIA_SESSION_RESPONSE, true);
    if (!response) {
        Utils::Log()->LogError(kRemoteAudioLog, L"CALL[%d]: StartSession(%ls): Request Timed out to Remote Adaptor.\n",
                               call, kRemoteAudioName);
        return 6;
    }
    Utils::Log()->LogDebug(kRemoteAudioLog, L"CALL[%d]: StartSession(%ls): Response code: %ls.\n", call,
                           kRemoteAudioName, response->statusCode == 0 ? L"success" : L"failure");
    return static_cast<int>(response->statusCode);
}

// Reports success without sending anything; UpdateSession is the method that brings changed media
// to the engine.
int CRemoteAudioAdaptor::ModifySession(const Utils::CMediaSession& /*session*/)
{
    return 0;
}

// Sends the current media of a session to the engine, with the same result values as StartSession:
// 1 without a connection, 6 after a time-out, else the engine's code.
int CRemoteAudioAdaptor::UpdateSession(const Utils::CMediaSession& session)
{
    const Utils::CBaseMediaConnection* connection = session.GetAudioConnection();
    if (!connection) {
        Utils::Log()->LogError(kRemoteAudioLog, L"UpdateSession(): Failed due to null media connection\n");
        return 1;
    }
    Msg::CUpdateMediaSessionRequest request;
    request.connectionId = session.callSessionId;
    request.sessionId = session.mediaSessionId;
    // Which sides go out depends on the formats the connection holds now. With receive formats
    // alone, the transmit list stays empty.
    FillRemoteUpdateInformation(request.txMediaInfo, request.rxMediaInfo, *connection, kRemoteAudioType, true);
    auto response = WaitForResponse(request, Msg::eMSG_UPDATE_MEDIA_SESSION_RESPONSE, true);
    if (!response) {
        Utils::Log()->LogError(kRemoteAudioLog,
                               L"UpdateSession(): Failed due to a response timeout from the remote adaptor\n");
        return 6;
    }
    Utils::Log()->LogDebug(kRemoteAudioLog, L"UpdateSession(): Completed with response code %d\n",
                           static_cast<int>(response->statusCode));
    return static_cast<int>(response->statusCode);
}

// Stops one or both directions in the engine. The session's connection is not read, so this works
// for a session without one too.
int CRemoteAudioAdaptor::StopSession(const Utils::CMediaSession& session, int32_t direction)
{
    // Both directions are the starting value, so STOP_BOTH and any value other than the two tested
    // below stop transmission and reception together.
    etMEDIA_DIRECTION mediaDirection = kRemoteDirectionBoth;
    const wchar_t* text = L"BOTH";
    if (direction == STOP_TRANSMIT) {
        mediaDirection = kRemoteDirectionTx;
        text = L"TX";
    } else if (direction == STOP_RECEIVE) {
        mediaDirection = kRemoteDirectionRx;
        text = L"RX";
    }
    Msg::CStopMediaSessionRequest request;
    request.connectionId = session.callSessionId;
    request.sessionId = session.mediaSessionId;
    request.mediaType = kRemoteAudioType;
    request.mediaDirection = mediaDirection;
    auto response = WaitForResponse(request, Msg::eMSG_STOP_MEDIA_SESSION_RESPONSE, true);
    if (!response) {
        Utils::Log()->LogError(kRemoteAudioLog,
                               L"StopSession()  %s: Failed due to a response timeout from the remote adaptor.\n", text);
        return 6;
    }
    Utils::Log()->LogDebug(kRemoteAudioLog, L"StopSession() %s: Completed with response code %d\n", text,
                           static_cast<int>(response->statusCode));
    return static_cast<int>(response->statusCode);
}

// Ends the session in one of two ways: a stop of both directions when the local resources are to
// be kept, or else a terminate request. Each way waits for the engine, and 6 stands for a time-out
// in both.
int CRemoteAudioAdaptor::EndSession(const Utils::CMediaSession& session, bool retainLocalResources,
                                    bool /*retainAudioDevices*/)
{
    const int32_t call = session.callSessionId;
    if (retainLocalResources) {
        Utils::Log()->LogDebug(kRemoteAudioLog, L"EndSession(): Stopping media session.\n");
        // The engine gets no terminate request on this path; the result is that of the stop.
        return StopSession(session, STOP_BOTH);
    }
    Utils::Log()->LogDebug(kRemoteAudioLog, L"CALL[%d]: EndSession(%ls). Sending TerminateMediaSessionRequest.\n", call,
                           kRemoteAudioName);
    Msg::CTerminateMediaSessionRequest request;
    request.connectionId = session.callSessionId;
    request.sessionId = session.mediaSessionId;
    request.mediaType = kRemoteAudioType;
    auto response = WaitForResponse(request, Msg::eMSG_TERMINATE_MEDIA_SESSION_RESPONSE, true);
    if (!response) {
        Utils::Log()->LogError(
            kRemoteAudioLog, L"CALL[%d]: EndSession(%ls). Failed due to a response timeout from the remote adaptor.\n",
            call, kRemoteAudioName);
        return 6;
    }
    Utils::Log()->LogDebug(kRemoteAudioLog, L"CALL[%d]: EndSession(%ls). Response code: %ls.\n", call, kRemoteAudioName,
                           response->statusCode == 0 ? L"success" : L"failure");
    return static_cast<int>(response->statusCode);
}

// --- mute ------------------------------------------------------------------------

int CRemoteAudioAdaptor::ChangeMute(bool mute)
{
    // Declared outside the branches because each has its own request class and response type,
    // while the outcome is judged in common below.
    std::unique_ptr<Msg::CBaseResponse> response;
    if (mute) {
        Msg::CMuteMediaRequest request;
        // Marks audio as the medium to mute; nothing is said about video.
        request.audio.Set(true);
        response = WaitForResponse(request, Msg::eMSG_MUTE_MEDIA_RESPONSE, true);
    } else {
        Msg::CUnMuteMediaRequest request;
        request.audio.Set(true);
        response = WaitForResponse(request, Msg::eMSG_UN_MUTE_MEDIA_RESPONSE, true);
    }
    if (!response) {
        Utils::Log()->LogError(kRemoteAudioLog,
                               mute ? L"SendMuteMediaRequest(): Failed due to a response timeout from the remote "
                                      L"adaptor\n"
                                    : L"UnMute(): Failed due to a response timeout from the remote adaptor\n");
    }
    // Unlike the session methods, this one folds the outcomes into 0 and 1: a time-out and a
    // status code of 4 both give 1, and the code itself is not passed on.
    const bool successful = response && response->statusCode == 0;
    Utils::Log()->LogDebug(kRemoteAudioLog,
                           mute ? L"Mute: Completed - IsSuccessful=%d\n" : L"Unmute(): Completed - IsSuccessful=%d\n",
                           successful ? 1 : 0);
    return successful ? 0 : 1;
}

// Mutes in the engine and leaves m_adaptorMuted alone, so IsMuted does not change through this
// call.
int CRemoteAudioAdaptor::MuteSession(const Utils::CMediaSession& /*session*/)
{
    return ChangeMute(true);
}

// The counterpart of MuteSession, with the same result values; it does not touch m_adaptorMuted
// either.
int CRemoteAudioAdaptor::UnMuteSession(const Utils::CMediaSession& /*session*/)
{
    return ChangeMute(false);
}

// Answers from the local flag without asking the engine. The flag belongs to the adaptor, so the
// answer is the same for each session.
bool CRemoteAudioAdaptor::IsMuted(const Utils::CMediaSession& /*session*/)
{
    return m_adaptorMuted.load();
}

// Sets the flag alone and sends no request. The result is the new muted state, not a sign of
// success.
bool CRemoteAudioAdaptor::Mute()
{
    m_adaptorMuted = true;
    return true;
}

// The false returned here likewise means "no longer muted", not a failure.
bool CRemoteAudioAdaptor::Unmute()
{
    m_adaptorMuted = false;
    return false;
}

} // namespace Media
