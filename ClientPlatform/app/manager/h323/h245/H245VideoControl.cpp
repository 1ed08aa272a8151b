/*
 * Runs the video channels of an H.323 call as two state machines, one for transmit and one for
 * receive, over the call information that holds profiles, addresses and bit rates. Our proposal
 * puts the transmitter in opening until an acceptance with the same session id opens it, while a
 * far end proposal is started, accepted and opened within one call. Media goes out only when the
 * transmitter is open and active and the receiver is not idle, so both sequences end by trying
 * StartTransmit. Mute, rate limits and null channels go to m_signalling if it is set, and most of
 * them depend on the channel's state.
 */
#include "manager/h323/h245/H245VideoControl.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/h323/H323MediaHelper.h"
#include "media/BaseMediaConnection.h"
#include "media/MediaManager.h"

#include <algorithm>

namespace H245 {

// Applies a transition only if the present state allows it; a refused one is logged, leaves the
// state alone and returns false. Repeating the current state is refused too, except for idle:
// opening to opening fails, idle to idle succeeds.
bool COLCState::Set(int32_t requested)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, "H245: %s OLC State transition %s -> %s", m_direction, Name(m_state),
                          Name(requested));
    bool allowed = false;
    switch (requested) {
    case kIdle:
        // Idle can be reached from every state, so closing and error recovery need no check of
        // where the channel stands.
        allowed = true;
        break;
    case kOpening:
        allowed = m_state == kIdle;
        break;
    case kOpenInactive:
        // A channel can become inactive without having been active, as when the far end reports
        // mute while the channel is still opening.
        allowed = m_state == kOpening || m_state == kOpenActive;
        break;
    case kOpenActive:
        allowed = m_state == kOpening || m_state == kOpenInactive;
        break;
    default:
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, "ERROR: H245: %sOLCState Unknown State", m_direction);
        break;
    }
    if (allowed)
        m_state = requested;
    else if (requested >= kOpening && requested <= kOpenActive)
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, "ERROR: H245: %sOLCState Illegal transition to %s", m_direction,
                               Name(requested));
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, "H245: %s OLC State %s", m_direction, Name(m_state));
    return allowed;
}

const char* COLCState::Name(int32_t state)
{
    switch (state) {
    case kIdle:
        return "OLC_IDLE";
    case kOpening:
        return "OLC_OPENING";
    case kOpenInactive:
        return "OLC_OPEN_INACTIVE";
    case kOpenActive:
        return "OLC_OPEN_ACTIVE";
    default:
        return "Unknown";
    }
}

// Prepares for a new use: both channels idle and the call information reset before it is given the
// media manager. A null manager returns false and leaves the states as they were.
bool CH245VideoControl::initialize(Media::IMediaManager* mediaManager)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245VideoControl: initialize().");
    m_media = mediaManager;
    if (!m_media) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245VideoControl: initialize media manager ptr null");
        return false;
    }
    m_tx.Set(COLCState::kIdle);
    m_rx.Set(COLCState::kIdle);
    m_info.Reset();
    m_info.initialize(m_media);
    return true;
}

// Only logs the refused operation with the channel's state; the caller still has to return its own
// failure.
void CH245VideoControl::WrongState(const COLCState& channel, uint32_t sessionId, const char* operation) const
{
    Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, "ERROR: H245: H245VideoControl::%sOLCState SID(%d) Error %s: %s",
                           channel.Direction(), static_cast<int>(sessionId), COLCState::Name(channel.State()),
                           operation);
}

// Gives the upper limit for video in units of 100 bit/s, the unit of the H.245 rate messages. The
// negotiated value wins when it is set; otherwise the limit is the configured session rate less
// the audio share.
uint32_t CH245VideoControl::DetermineMaxBitRate()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245: H245VideoControl::DetermineMaxBitRate().");
    if (m_nQZFMaxNonAudioBitRate != 0)
        return m_nQZFMaxNonAudioBitRate >> 1;
    Utils::Log()->LogWarning(Utils::LOG_CAT_SIGNAL, L"H245: CH245VideoControl::DetermineMaxBitRate - "
                                                    L"m_nQZFMaxNonAudioBitRate is 0 - Getting it from Configuration.");
    namespace P = Config::Param;
    const int32_t session = m_configuration ? m_configuration->GetIntValue(P::SessionMaxBitRate, 1920) : 1920;
    const int32_t audio = m_configuration ? m_configuration->GetIntValue(P::MediaMaxBitRateAudio, 64) : 64;
    // A configuration whose audio share exceeds the session's leaves no
    // room for video rather than wrapping round.
    return session > audio ? static_cast<uint32_t>(session - audio) * 10 : 0;
}

// Puts the local address and RTP port into the media templates. Both callers run it before a
// proposal is built or an acceptance sent, and give up if it fails, which happens only while the
// local address is 0.
bool CH245VideoControl::InitializeIPAddresses()
{
    if (m_localAddress == 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                               L"ERROR: H245VideoControl::InitializeIPAddresses  signal mgr ptr null");
        return false;
    }
    const Utils::CBaseMediaConnection* connection = m_info.Connection();
    // Without a connection the port is 0 and the call still succeeds. The RTCP port in the log is
    // simply the next number after the RTP port.
    const uint16_t port = connection ? connection->localAddress.GetPort() : 0;
    SetVideoMediaTemplates(m_localAddress, port);
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                          L"H245: H245VideoControl::InitializeIPAddresses to IP:%d, RTP:%d, RTCP:%d",
                          static_cast<int>(m_localAddress), port, port + 1);
    return true;
}

// Shared last step of both proposal methods, which have checked that the transmitter is idle. It
// records the rate, channel and session id that later messages and the acceptance check rely on.
void CH245VideoControl::OpenTransmitChannel(uint32_t sessionId)
{
    if (const uint32_t maximum = DetermineMaxBitRate(); maximum > 0)
        m_info.StoreTxBitRate(std::min<int32_t>(m_info.TxBitRate() * 10, static_cast<int32_t>(maximum)));
    m_info.SetTxChannel(kTxChannel);
    m_info.SetTxSessionId(sessionId);
    m_tx.Set(COLCState::kOpening);
}

// For a caller that already has the transmit profile. Unlike prepareFastStartProposal it neither
// consults the far end's formats nor sets the local addresses; it only requires an idle
// transmitter.
bool CH245VideoControl::BeginFastStartProposal(const Utils::CMediaFormat& txProfile, uint32_t sessionId)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245: H245VideoControl::prepareFastStartProposal().");
    if (!m_tx.Is(COLCState::kIdle)) {
        WrongState(m_tx, m_info.GetTxSessionId(), "prepareFastStartProposal - Tx OLC not in IDLE State");
        return false;
    }
    m_info.SetTxProfile(txProfile);
    OpenTransmitChannel(sessionId);
    return true;
}

// Chooses the transmit profile from the far end's formats and builds the channel proposal into the
// caller's object. Each check that fails before OpenTransmitChannel leaves the transmitter idle,
// so a later attempt is possible.
bool CH245VideoControl::prepareFastStartProposal(CLogicalChannel& channel)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245: H245VideoControl::prepareFastStartProposal().");
    if (!m_tx.Is(COLCState::kIdle)) {
        WrongState(m_tx, m_info.GetTxSessionId(), "prepareFastStartProposal - Tx OLC not in IDLE State");
        return false;
    }
    // The session is ensured before the formats are counted; a call whose far end offered no video
    // format cannot be given a proposal.
    if (!m_info.EnsureSession() || m_info.FarEndCapsCount() == 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                               L"ERROR: H245: CH245VideoControl::prepareFastStartProposal - NULL Rx caps received");
        return false;
    }
    if (!m_info.DetermineVideoTxCap()) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                               L"ERROR:  H245: CH245VideoControl::prepareFastStartProposal - Failed to Determine Tx "
                               L"Video Cap and hence Ignoring OLC");
        return false;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                          L"H245: CH245VideoControl::prepareFastStartProposal - Determined Tx Profile. ");
    if (!InitializeIPAddresses()) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                               L"ERROR:  H245: CH245VideoControl::prepareFastStartProposal - Failed to "
                               L"InitializeIPAddresses(). Ignoring OLC");
        return false;
    }
    // The cast gives null both for a missing profile and for one that is not a video format, so
    // one test covers the two cases.
    const auto* profile = dynamic_cast<const Utils::CVideoFormat*>(m_info.TxProfile());
    if (!profile) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"ERROR:  H245: CH245VideoControl::prepareFastStartProposal - "
                                                      L"NULL MediaFormat Ignoring OLC");
        return false;
    }
    OpenTransmitChannel(channel.SessionId());
    if (!channel.BuildVideoOLCs(*profile, kTxChannel, true)) {
        // Undoes the opening step. Left in opening, the transmitter would refuse each further
        // proposal although none had been sent.
        m_tx.Set(COLCState::kIdle);
        return false;
    }
    return true;
}

// Ends our transmission towards the far end: first the null channel, which also sets the state to
// idle, then the media. Calling it on an idle transmitter does nothing.
void CH245VideoControl::CloseTransmit()
{
    if (m_tx.Is(COLCState::kIdle))
        return;
    sendFastStartNullOLC(m_info.GetTxSessionId(), kTxChannel, true);
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                          L"H245: H245VideoControl::processNewVideoCaps() send NULL OLC - stop transmit");
    m_info.StopTransmit();
}

// Fits a transmitter in use to the far end's new formats. It returns 4 for an empty set, 7 when
// the present profile still works or no new one can be found, and 0 when another profile was
// chosen.
int CH245VideoControl::processNewVideoCaps()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245: H245VideoControl::processNewVideoCaps() - On active call");
    if (m_info.FarEndCapsCount() == 0) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                              L"H245: H245VideoControl::processNewVideoCaps() - NULL caps  - on active Call");
        CloseTransmit();
        return 4;
    }
    // A profile the new set still supports is kept, so a repeated or extended set does not
    // interrupt the picture.
    if (m_info.IsTxProfileSupported()) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245: H245VideoControl::processNewVideoCaps - New Caps "
                                                     L"ignored. Current Tx cap still supported");
        return 7;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                          L"H245: H245VideoControl::processNewVideoCaps() - TxProfile not supported by new Caps");
    // An inactive transmitter is one that is muted. It keeps its channel in the cases below: a new
    // profile is only recorded, and a missing one does not close it.
    const bool inactive = m_tx.Is(COLCState::kOpenInactive);
    if (!m_info.DetermineVideoTxCap()) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                              L"H245: H245VideoControl::processNewVideoCaps() - NEW CAPS are NOT SUPPORTED...");
        if (!inactive)
            CloseTransmit();
        return 7;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245: H245VideoControl::processNewVideoCaps - New Tx Cap chosen:");
    if (inactive) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                              L"H245: H245VideoControl::processNewVideoCaps() - Only Updated Transmit profile as "
                              L"tranmitter is in OLC_OPEN_INACTIVE state :");
        return 0;
    }
    // The old channel has to be closed first, because a new proposal is accepted only from an idle
    // transmitter. The restart callback is optional; without it the transmitter stays idle.
    CloseTransmit();
    if (m_restartProposal)
        m_restartProposal();
    return 0;
}

// Refills a session's video formats from the media manager. It fails, with the lists untouched,
// when there is no video connection, media manager or session.
bool CH245VideoControl::SupportedRxProfiles(Utils::CMediaSession& session)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245: H245VideoControl::SupportedRxProfiles().");
    Utils::CBaseMediaConnection* video = session.GetVideoConnection();
    if (!video || !m_media || !m_info.EnsureSession()) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                               L"ERROR:  H245: CH245VideoControl::SupportedRxProfiles - Failed to start Video Session");
        return false;
    }
    // The lists are emptied first so that a repeated call does not leave formats of an earlier one
    // among the new.
    video->txCapabilities.RemoveAllFormats();
    video->rxCapabilities.RemoveAllFormats();
    video->farEndCapabilities.RemoveAllFormats();
    m_media->GetMediaCapabilities(&session, 0, Media::MEDIA_FLAG_VIDEO);
    return true;
}

// Adds a format as a table entry and lists its number as an alternative, keeping the two in step:
// a number is listed only after its entry was built.
void CH245VideoControl::AddVideoCapability(const Utils::CVideoFormat& format, asn1per::Value& table,
                                           asn1per::Value& alternatives)
{
    // Numbers start at 1 and follow the table's size. If the third format cannot be built, its
    // entry is removed and the next format gets number 3, so no gap appears.
    const int64_t number = static_cast<int64_t>(table.items.size()) + 1;
    asn1per::Value& entry = table.Append();
    entry.Set("capabilityTableEntryNumber").number = number;
    if (!BuildVideoCapability(format, entry.Set("capability").Select("receiveVideoCapability"))) {
        // The reference to the entry is dead after this, so nothing may use it past this point.
        table.items.pop_back();
        return;
    }
    alternatives.Append().number = number;
}

int CH245VideoControl::processFastStartProposal(const Utils::CMediaFormat& format, uint32_t sessionId, uint16_t channel,
                                                uint32_t rtcpAddress, uint16_t rtcpPort, uint32_t maxBitRate)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245: H245VideoControl::processFastStart() proposal");
    // The helper has many ways to refuse and returns 1 for each; the null answer is sent here, in
    // one place, rather than at each of them.
    const int result = processFastStartVideoProposal(format, sessionId, channel, rtcpAddress, rtcpPort, maxBitRate);
    if (result == 1) {
        // A proposal refused before its channel became the receive channel
        // still gets its null answer, so the far end is not left waiting.
        if (channel == m_info.GetRxChannel() && !m_rx.Is(COLCState::kIdle))
            sendFastStartNullOLC(sessionId, channel, false);
        else if (m_signalling)
            m_signalling->SendNullOLC(sessionId, channel, false);
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                               L"ERROR: H245:  H245VideoControl::processFastStart "
                               L"(processFastStartVideoProposal == Fail) - Sent Null Acceptance ");
    }
    return result;
}

// Takes a far end proposal through the whole receive side: profile, addresses, start of reception,
// acceptance, open state. Returns 0 when the channel is open, including a muted one, and 1 when it
// was refused.
int CH245VideoControl::processFastStartVideoProposal(const Utils::CMediaFormat& format, uint32_t sessionId,
                                                     uint16_t channel, uint32_t rtcpAddress, uint16_t rtcpPort,
                                                     uint32_t maxBitRate)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245: H245VideoControl::processFastStart() proposal OLC Video");
    if (!m_rx.Is(COLCState::kIdle)) {
        WrongState(m_rx, sessionId, "processFastStartVideoProposal");
        return 1;
    }
    // Tested before the state or channel number changes, so an unusable format leaves the receiver
    // idle.
    if (!m_info.SetRxProfile(format)) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                               L"ERROR: H245:  H245VideoControl::Error processing cap of fastStart proposal");
        return 1;
    }
    // From here on a refusal leaves the receiver in opening; returning it to idle is up to
    // processFastStartProposal.
    m_rx.Set(COLCState::kOpening);
    m_info.SetRxChannel(channel);
    m_info.SetRxSessionId(sessionId);
    // The remote RTCP address is stored before reception starts on the next line.
    m_info.SetRemoteRTCPAddress(rtcpAddress, rtcpPort);
    const int32_t receiving = m_info.StartReceive();
    // Active and muted both count as started. A muted receiver still has its channel accepted, and
    // the far end is then told to hold its rate at 0.
    if (receiving != CVideoCallInfo::kActive && receiving != CVideoCallInfo::kMuted) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                              receiving == 0
                                  ? L"H245: H245VideoControl::processFastStartVideoProposal - build Acceptance fail"
                                  : L"H245: H245VideoControl::Unknown StartReceive Return code");
        return 1;
    }
    if (receiving == CVideoCallInfo::kMuted)
        Utils::Log()->LogInfo(
            Utils::LOG_CAT_SIGNAL,
            L"H245: H245VideoControl::processFastStartVideoProposal: StartReceive() VIDEO_RECEIVE_MUTED");
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245: H245VideoControl::prepareFastStartAcceptance()");
    // The local address must be set before an acceptance can be sent; the state and the profile
    // are checked once more after reception has been started.
    if (!m_rx.Is(COLCState::kOpening) || !m_info.RxProfile() || !InitializeIPAddresses()) {
        WrongState(m_rx, sessionId, "prepareFastStartAcceptance - not OPENING");
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                              L"H245: H245VideoControl::processFastStartVideoProposal - build Acceptance fail");
        return 1;
    }
    if (!m_signalling || !m_signalling->SendAcceptance(*m_info.RxProfile(), sessionId, channel)) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                              L"H245: H245VideoControl::processFastStartVideoProposal - build Acceptance fail");
        return 1;
    }
    // Has to come before the flow control commands below, which sendFlowControlCMD refuses while
    // the channel is still opening.
    m_rx.Set(COLCState::kOpenActive);
    if (receiving == CVideoCallInfo::kMuted) {
        // Asks the far end to send nothing while we are muted. StartVideo later lifts this when it
        // finds the receive rate at 0.
        sendFlowControlCMD(0);
        return 0;
    }
    // Limits the far end only if its proposal exceeds our maximum: with a maximum of 18560, a
    // proposal of 20000 is answered with 18560 and one of 10000 with no command.
    if (const uint32_t maximum = DetermineMaxBitRate(); maximum < maxBitRate)
        sendFlowControlCMD(maximum);
    // The result is ignored on purpose of order: if our own proposal is not accepted yet, nothing
    // starts here, and processFastStartAcceptance tries again.
    StartTransmit();
    return 0;
}

// Completes our proposal when the far end's acceptance fits it and then tries to transmit, which
// succeeds only if the receiver has left idle by now.
int CH245VideoControl::processFastStartAcceptance(uint32_t sessionId, uint32_t rtpAddress, uint16_t rtpPort,
                                                  uint32_t rtcpAddress, uint16_t rtcpPort)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245: H245VideoControl::processFastStart() acceptance");
    if (processFastStartVideoAcceptance(sessionId, rtpAddress, rtpPort, rtcpAddress, rtcpPort) == 0) {
        StartTransmit();
        return 0;
    }
    // Only a failure for the current session closes the channel; an acceptance with an old id
    // leaves the newer proposal pending. If the helper has already sent the null channel, the
    // transmitter is idle and this second call sends nothing.
    if (sessionId == m_info.GetTxSessionId()) {
        sendFastStartNullOLC(sessionId, kTxChannel, true);
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"ERROR: H245:  H245VideoControl::processFastStart "
                                                      L"(processFastStartVideoProposal == FAIL) - Sent Null Proposal");
    }
    Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"ERROR: H245:  H245VideoControl::processFastStart - Ignoring "
                                                  L"Faststartvideo Acceptance as we have sent new proposal.");
    return 1;
}

int CH245VideoControl::processFastStartVideoAcceptance(uint32_t sessionId, uint32_t rtpAddress, uint16_t rtpPort,
                                                       uint32_t rtcpAddress, uint16_t rtcpPort)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                          L"H245: H245VideoControl::processFastStartVideoAcceptance() acceptance ");
    // Each proposal records its own session id. If session 5 was replaced by session 6, a late
    // acceptance for 5 must not supply addresses for 6.
    if (sessionId != m_info.GetTxSessionId()) {
        Utils::Log()->LogError(
            Utils::LOG_CAT_SIGNAL,
            L"ERROR: H245: H245VideoControl::processFastStartVideoAcceptance() acceptance - Cur SID %d "
            L"- Recv SID %d - Old SID received ignoring",
            static_cast<int>(m_info.GetTxSessionId()), static_cast<int>(sessionId));
        return 1;
    }
    if (m_tx.Is(COLCState::kOpening)) {
        // The addresses come from the acceptance and must be stored before the caller goes on to
        // StartTransmit.
        m_info.SetRemoteAddresses(rtpAddress, rtpPort, rtcpAddress, rtcpPort);
        m_tx.Set(COLCState::kOpenActive);
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                              L"H245: H245VideoControl::processFastStartVideoAcceptance() acceptance - startCall");
        return 0;
    }
    Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                           L"ERROR: H245: :H245VideoControl:: Possible SessionID problem - contact Support");
    Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                           L"ERROR: H245: :H245VideoControl::processFastStart() Received Accptance when is not in "
                           L"OLC_OPENING and OLC_OPEN_INACTIVE. Send null proposal for the acceptance.");
    // The id matches but no proposal is pending, for example on a repeated acceptance of an open
    // channel. The transmitter is closed, and the far end told, rather than restarted with new
    // addresses.
    sendFastStartNullOLC(m_info.GetTxSessionId(), kTxChannel, true);
    Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                           L"ERROR: H245:  H245VideoControl::processFastStartVideoAcceptance - Sent Null Proposal");
    return 1;
}

// The far end declined our proposal. The transmitter becomes idle whatever its state, which allows
// a new proposal; no message is sent in return.
void CH245VideoControl::processNullAcceptance()
{
    Utils::Log()->LogInfo(
        Utils::LOG_CAT_SIGNAL,
        m_tx.Is(COLCState::kOpening)
            ? L"H245: H245VideoControl::processFastStart() Received NULL acceptance - Video Cancelled by far end"
            : L"ERROR: H245: H245VideoControl::processFastStart() Received NULL acceptance outside proposal");
    m_tx.Set(COLCState::kIdle);
}

// The far end closes a channel, ours or its own, told apart by number. The state goes to idle
// directly, without a null channel being sent back, and an unknown number changes nothing.
void CH245VideoControl::processNullProposal(uint16_t channel)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245: H245VideoControl::processFastStart() NULL OLC proposal");
    if (channel == m_info.GetRxChannel()) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                              L"H245: H245VideoControl::processFastStart() NULL OLC - stop receive");
        m_rx.Set(COLCState::kIdle);
        // Tells the call information whether our own proposal is still waiting for its answer at
        // the moment reception ends.
        m_info.StopReceive(m_tx.Is(COLCState::kOpening));
    } else if (channel == kTxChannel) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                              L"H245: H245VideoControl::processFastStart() NULL OLC - stop transmit");
        m_tx.Set(COLCState::kIdle);
        m_info.StopTransmit();
    } else {
        Utils::Log()->LogError(
            Utils::LOG_CAT_SIGNAL,
            L"ERROR: H245:  H245VideoControl::processFastStart - LC number of NullOLC does not match");
    }
}

// Closes one channel and informs the far end. The result is false only for a number that belongs
// to neither channel; a channel that is already idle counts as closed and sends nothing, so
// repeated calls produce one message.
bool CH245VideoControl::sendFastStartNullOLC(uint32_t sessionId, uint16_t channel, bool proposal)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245: H245VideoControl::sendFastStartNullOLC() lChan %d", channel);
    COLCState* state = channel == kTxChannel ? &m_tx : channel == m_info.GetRxChannel() ? &m_rx : nullptr;
    if (!state) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                               L"ERROR:  H245: H245VideoControl::sendFastStartNullOLC - Illegal lChan number %d",
                               channel);
        return false;
    }
    if (state->Is(COLCState::kIdle)) {
        WrongState(*state, sessionId, "sendFastStartNullOLC");
        return true;
    }
    // The state changes even when no signalling object is set, so the local side is closed in
    // either case.
    state->Set(COLCState::kIdle);
    if (m_signalling)
        m_signalling->SendNullOLC(sessionId, channel, proposal);
    return true;
}

// The single gate for sending media, called after each event that may have completed the
// conditions. The order in which the proposal and the acceptance arrive therefore does not matter:
// the earlier call returns kNotStarted, the later one starts.
int CH245VideoControl::StartTransmit()
{
    if (m_tx.Is(COLCState::kOpenActive) && !m_rx.Is(COLCState::kIdle)) {
        switch (m_info.StartTransmit()) {
        case CVideoCallInfo::kActive:
            Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245: H245VideoControl::StartTransmit Success");
            return kStarted;
        case CVideoCallInfo::kMuted:
            // The media side started muted, so the far end is told and the transmitter becomes
            // inactive, the state UnmuteVideo requires.
            SendTxLCInactive();
            return kStartedMuted;
        default:
            return kNotStarted;
        }
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                          L"H245: H245VideoControl::StartTransmit - Not ready for StartTransmit()");
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, "H245: H245VideoControl::StartTransmit - Tx %s: Rx %s",
                          COLCState::Name(m_tx.State()), COLCState::Name(m_rx.State()));
    return kNotStarted;
}

// Resumes video on channels that exist already; it proposes none. It returns false if the
// transmitter does not end up open and active, the receiver is not open, or the media does not
// start.
bool CH245VideoControl::StartVideo()
{
    // An inactive transmitter is made active first, as the checks below and StartTransmit require
    // that state.
    if (m_tx.Is(COLCState::kOpenInactive))
        SendTxLCActive();
    // A receive rate of 0 is the mark of an earlier hold, so the far end is released with the
    // profile's own rate. A profile rate of 384 is sent as 3840, and a negative one is raised to 0
    // so that the unsigned cast cannot turn it into a huge number.
    if (!m_rx.Is(COLCState::kIdle) && m_info.RxBitRate() == 0 && m_info.RxProfile())
        sendFlowControlCMD(static_cast<uint32_t>(std::max(m_info.RxProfile()->maxBitRate, 0)) * 10);
    if (!m_tx.Is(COLCState::kOpenActive))
        return false;
    // An inactive receiver is good enough here: the far end may be muted while we send. A receiver
    // still opening is not.
    if (m_rx.Is(COLCState::kOpenActive)) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                              L"H245: H245VideoControl::StartVideo -Rx OLC state OLC_OPEN_ACTIVE ");
    } else if (m_rx.Is(COLCState::kOpenInactive)) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                              L"H245: H245VideoControl::StartVideo -Rx OLC state OLC_OPEN_INACTIVE ");
    } else {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                               L"ERROR: H245: H245VideoControl::StartVideo - Rx OLC state not ready - "
                               L"cannot start Tx without Rx video");
        return false;
    }
    if (StartTransmit() == kNotStarted)
        return false;
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245: H245VideoControl::StartVideo - Video Started Successfully");
    return true;
}

// Closes the transmit channel and ends the call's media. With an idle transmitter it reports
// success without touching the media.
bool CH245VideoControl::StopVideo()
{
    if (m_tx.Is(COLCState::kIdle))
        return true;
    // Sent before EndCall, while the call information still supplies the session id of the channel
    // to be closed.
    sendFastStartNullOLC(m_info.GetTxSessionId(), kTxChannel, true);
    if (m_info.EndCall() == CVideoCallInfo::kStopped)
        return true;
    Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"ERROR: H245:  H245VideoControl::StopVideo Failed to StopVideo.");
    return false;
}

// Mutes the media first and tells the far end only if that worked, so that a failure leaves the
// channel active on both sides.
bool CH245VideoControl::muteVideo()
{
    if (!m_tx.Is(COLCState::kOpenActive)) {
        WrongState(m_tx, m_info.GetTxSessionId(), "muteVideo");
        return false;
    }
    if (!m_info.MuteCall()) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                               L"ERROR: H245: H245VideoControl::muteVideo - Unable to Mute Video");
        return false;
    }
    // Besides the indication, this puts the transmitter in the inactive state, without which
    // UnmuteVideo would refuse to run.
    SendTxLCInactive();
    return true;
}

// The reverse of muteVideo, with the same order: media first, then the indication that also makes
// the transmitter active again.
bool CH245VideoControl::UnmuteVideo()
{
    if (!m_tx.Is(COLCState::kOpenInactive)) {
        WrongState(m_tx, m_info.GetTxSessionId(), "UnmuteVideo");
        return false;
    }
    if (!m_info.UnMuteCall()) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                               L"ERROR: H245: H245VideoControl::UnmuteVideo - Unable to unMute Video");
        return false;
    }
    SendTxLCActive();
    return true;
}

// Applies a new transmit limit in units of 100 bit/s. The argument is also the result: on an open
// channel it comes back as the stored value, while in the other states it is left as it was.
void CH245VideoControl::ModifyBitrate(uint32_t& rate)
{
    if (m_tx.Is(COLCState::kOpenActive)) {
        // The far end may ask for more than we allow, so the smaller value counts: 20000 against a
        // maximum of 18560 becomes 18560.
        const uint32_t capped = std::min(rate, DetermineMaxBitRate());
        const int32_t stored = m_info.SetMaxTxBitRate(static_cast<int32_t>(capped));
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                              L"H245: H245VideoControl::ModifyBitrate() - TxOLCState OPEN_ACTIVE - BR %d", stored);
        // If video is already being sent, the far end is told the new rate, a stored 1024 being
        // announced as 10240. If not, a rate above 0 is the occasion to start; a rate of 0 does
        // neither.
        const int32_t direction = m_info.GetMediaDirection();
        if (direction == Utils::MEDIA_DIRECTION_SEND_ONLY || direction == Utils::MEDIA_DIRECTION_SEND_RECEIVE)
            SendFlowControlIndication(static_cast<uint32_t>(stored) * 10);
        else if (stored > 0)
            StartTransmit();
        rate = static_cast<uint32_t>(stored);
    } else if (m_tx.Is(COLCState::kOpenInactive)) {
        // A muted channel cannot announce a rate, so it is stored and flagged. SendTxLCActive
        // applies and announces it when the channel becomes active again.
        m_pendingBitRate = true;
        rate =
            static_cast<uint32_t>(m_info.StoreTxBitRate(static_cast<int32_t>(std::min(rate, DetermineMaxBitRate()))));
        Utils::Log()->LogInfo(
            Utils::LOG_CAT_SIGNAL,
            L"H245: H245VideoControl::ModifyBitrate() queued- TxOLCState OPEN_INACTIVE - BR %d stored",
            static_cast<int>(rate));
    } else {
        WrongState(m_tx, m_info.GetTxSessionId(), "ModifyBitrate - wrong state");
    }
}

// The far end resumes sending on the receive channel. Numbers other than the receive channel's are
// refused, as this indication concerns only what the far end transmits.
void CH245VideoControl::ProcessLCActive(uint16_t channel)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245: H245VideoControl::ProcessLCActive %d", channel);
    if (channel != m_info.GetRxChannel()) {
        Utils::Log()->LogError(
            Utils::LOG_CAT_SIGNAL,
            L"ERROR: H245: H245VideoControl::ProcessLCActive - Received LC active for Tx or invalid channel");
        return;
    }
    if (m_rx.Is(COLCState::kOpening) || m_rx.Is(COLCState::kOpenInactive)) {
        m_rx.Set(COLCState::kOpenActive);
        m_info.FarEndMuteIndication(false);
        // The receiver has just become active, which may have been the last thing our own
        // transmission waited for. The rate is announced only if that start worked and there is a
        // rate of at least 1.
        if (StartTransmit() != kNotStarted && m_info.TxBitRate() >= 1)
            SendFlowControlIndication(static_cast<uint32_t>(m_info.TxBitRate()) * 10);
    } else if (m_rx.Is(COLCState::kOpenActive)) {
        // A repeated indication changes no state and only clears the far end's mute mark again.
        m_info.FarEndMuteIndication(false);
    } else {
        WrongState(m_rx, m_info.GetRxSessionId(), "ProcessLCActive - Unable to process");
    }
}

// The far end has muted its video. The receiver stays open but inactive, and our own transmission
// is not stopped here.
void CH245VideoControl::ProcessLCInactive(uint16_t channel)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245: CH245VideoControl::ProcessLCInactive %d", channel);
    if (channel != m_info.GetRxChannel()) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"ERROR: H245: H245VideoControl::ProcessLCInactive - Received LC "
                                                      L"inactive for Tx or invalid channel");
        return;
    }
    // Opening is allowed as well, since the far end may be muted from the start. A repeated
    // indication on an inactive receiver is logged as a wrong state.
    if (m_rx.Is(COLCState::kOpening) || m_rx.Is(COLCState::kOpenActive)) {
        m_rx.Set(COLCState::kOpenInactive);
        m_info.FarEndMuteIndication(true);
    } else {
        WrongState(m_rx, m_info.GetRxSessionId(), "ProcessLCInactive");
    }
}

// Takes the rate in units of 100 bit/s and requires an active transmitter. True means that the
// state allowed it, even if no signalling object was there to send it.
bool CH245VideoControl::SendFlowControlIndication(uint32_t rate)
{
    if (!m_tx.Is(COLCState::kOpenActive)) {
        WrongState(m_tx, m_info.GetTxSessionId(), "SendFlowControlIndication - wrong state");
        return false;
    }
    if (m_signalling)
        m_signalling->SendFlowControlIndication(m_info.GetTxSessionId(), kTxChannel, rate);
    return true;
}

// Announces the transmitter as active, changes its state and then applies a rate that arrived
// during mute.
bool CH245VideoControl::SendTxLCActive()
{
    if (!m_tx.Is(COLCState::kOpenInactive)) {
        WrongState(m_tx, m_info.GetTxSessionId(), "SendTxLCActive - LC not active");
        return false;
    }
    if (m_signalling)
        m_signalling->SendLCIndication(m_info.GetTxSessionId(), kTxChannel, true);
    // Must precede the pending rate, because SendFlowControlIndication refuses to run while the
    // transmitter is inactive.
    m_tx.Set(COLCState::kOpenActive);
    if (m_pendingBitRate) {
        // The stored rate is scaled up for SetMaxTxBitRate and its result again for the message:
        // 512 is passed as 5120, and a returned 512 is announced as 5120.
        SendFlowControlIndication(static_cast<uint32_t>(m_info.SetMaxTxBitRate(m_info.TxBitRate() * 10)) * 10);
        m_pendingBitRate = false;
    }
    return true;
}

// Announces mute and makes the transmitter inactive. Used both by muteVideo and by StartTransmit
// when the media starts muted.
bool CH245VideoControl::SendTxLCInactive()
{
    if (!m_tx.Is(COLCState::kOpenActive)) {
        WrongState(m_tx, m_info.GetTxSessionId(), "SendTxLCInactive - LC not inactive");
        return false;
    }
    if (m_signalling)
        m_signalling->SendLCIndication(m_info.GetTxSessionId(), kTxChannel, false);
    m_tx.Set(COLCState::kOpenInactive);
    return true;
}

// Asks the far end for a full picture. This makes sense only while its video is arriving, so an
// inactive receiver is refused as well.
bool CH245VideoControl::SendVideoFastUpdateRequest()
{
    if (!m_rx.Is(COLCState::kOpenActive)) {
        WrongState(m_rx, m_info.GetRxSessionId(), "SendVideoFastUpdateRequest");
        return false;
    }
    if (m_signalling)
        m_signalling->SendFastUpdateRequest(m_info.GetRxSessionId(), m_info.GetRxChannel());
    return true;
}

// Limits what the far end sends to us, in units of 100 bit/s. An inactive receiver is accepted
// too, so that a hold can be set or lifted while the far end is muted.
bool CH245VideoControl::sendFlowControlCMD(uint32_t rate)
{
    if (!(m_rx.Is(COLCState::kOpenActive) || m_rx.Is(COLCState::kOpenInactive))) {
        WrongState(m_rx, m_info.GetRxSessionId(), "sendFlowControlCMD - LC not active");
        return false;
    }
    if (m_signalling)
        m_signalling->SendFlowControlCommand(m_info.GetRxSessionId(), m_info.GetRxChannel(), rate);
    // Records whether the rate was a hold. StartVideo looks for a receive rate of 0 to decide
    // whether the far end must be released.
    m_info.UpdateRxBitRate(rate == 0);
    return true;
}

// Returns to the idle state locally, without sending null channels to the far end. Channel states,
// the pending rate and the far end's formats are cleared before the call's media is ended.
void CH245VideoControl::Reset()
{
    m_tx.Set(COLCState::kIdle);
    m_rx.Set(COLCState::kIdle);
    m_pendingBitRate = false;
    if (Utils::CBaseMediaConnection* connection = m_info.Connection())
        connection->farEndCapabilities.RemoveAllFormats();
    m_info.EndCall();
}

} // namespace H245
