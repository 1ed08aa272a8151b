#include "manager/h323/h245/H245Controller.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/ASN1Logger.h"
#include "manager/h323/H323Timer.h"
#include "manager/h323/callsignal/H225Q931CallControl.h"
#include "manager/h323/h245/LogicalChannel.h"
#include "signal/dorvanix/QxASN1PduTypes.h"
#include "signal/dorvanix/QxProtocolIdentifiers.h"

namespace H245 {

namespace {

constexpr int kCtTimerIdBase = 24500; // + the entity's timer code
constexpr uint32_t kCtCapabilitySetEvent = 201;
constexpr uint32_t kCtMsdEvent = 51;
constexpr uint32_t kCtIncomingReleaseEvent = 253;
constexpr uint32_t kCtMsdIdle = 50;
const std::vector<uint32_t> kCtH245Version{0, 0, 8, 245, 0, 3};

const wchar_t* const kCtStatusNames[] = {
    L"QX_PENDING",        L"QX_INVALID_PARAM",          L"QX_NOT_IMPLEMENTED",    L"QX_MEM_ALLOC_FAILED",
    L"QX_UNKNOWN_ERROR",  L"QX_NOT_SUPPORTED",          L"QX_NOT_PRESENT",        L"QX_BUFFER_TOO_SMALL",
    L"QX_SOFTWARE_EXPIRED", L"QX_INVALID_FSM_STIMULUS", L"QX_INVALID_RESULT_ARG", L"QX_LIBRARY_NOT_INTIALIZED",
    L"QX_INSUFFICIENT_INFO", L"QX_INVALID_SEQ_NUMBER",  L"QX_FSM_NO_OPERATION"};

bool CtFailed(QxStatus status)
{
    return status >= 0x40000000u;
}

void CtTimerFired(H323::SH323TimerSlot* slot)
{
    CH245Controller::GetInstance().timerExpired(static_cast<uint32_t>(slot->userTimerId - kCtTimerIdBase), nullptr);
}

QxStatus CtStartTimer(uint32_t timerCode, void** handle, void*, QxH245SE*, void*, uint32_t)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller: usStartTimer().");
    H323::SH323TimerSlot* slot = nullptr;
    const int status = H323::CH323Timer::Instance().startTimer(kCtTimerIdBase + static_cast<int>(timerCode), &slot,
                                                               nullptr, CH245Controller::kTimerSeconds, CtTimerFired);
    *handle = slot;
    return status == H323::CH323Timer::kSuccess ? 0 : QxError(QX_FACILITY_H245, 0, QX_NO_ROOM);
}

QxStatus CtStopTimer(void* handle, void*)
{
    H323::CH323Timer::Instance().cancelTimer(static_cast<H323::SH323TimerSlot*>(handle));
    return 0;
}

} // namespace

void CTCSState::SetState(int state)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, "H245: TCSState::SetState for %s CAPS  %s -> %s ", m_direction,
                          Name(m_state), Name(state));
    switch (state) {
    case kNull:
        m_state = kNull;
        break;
    case kSentValid:
        if (m_state != kNull)
            Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245: TCSState::SetState - Far end should already have caps");
        m_state = kSentValid;
        break;
    case kAckValid:
        if (m_state == kSentValid) {
            m_state = kAckValid;
        } else {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                                  L"H245: TCSState::SetState - have not sent or received valid caps yet");
            m_state = kNull;
        }
        break;
    default:
        break;
    }
}

const char* CTCSState::Name(int state)
{
    switch (state) {
    case kNull:
        return "TCS_NULL";
    case kSentValid:
        return "TCS_SENT_VALID";
    case kAckValid:
        return "TCS_ACK_VALID";
    default:
        return "INVALID";
    }
}

CH245Controller& CH245Controller::GetInstance()
{
    static CH245Controller controller;
    return controller;
}

CH245Controller::CH245Controller()
    : m_timers{CtStartTimer, CtStopTimer},
      m_videoSignalling(
          m_context, m_h245Coding, m_olcCoding,
          [this](const std::vector<std::vector<uint8_t>>& messages) { m_sender(messages); },
          [this](const std::vector<std::vector<uint8_t>>& elements, bool proposal) {
              m_fastStartSender(elements, proposal);
          })
{
    m_video.SetSignalling(&m_videoSignalling);
    m_video.SetProposalRestart([this] { StartOLCProcedures(); });
    m_fastStartSender = [](const std::vector<std::vector<uint8_t>>& elements, bool proposal) {
        asn1per::Value list = asn1per::Value::Of(asn1per::BuiltInSchema(), "H323-MESSAGES", "Facility-UUIE");
        asn1per::Value& fastStart = list.Set("fastStart");
        for (const std::vector<uint8_t>& element : elements)
            fastStart.Append().octets = element;
        if (H323::CH225Q931CallControl* channel = H323::CH225Q931CallControl::GetInstance())
            channel->sendFacilityMsg(&fastStart, nullptr, proposal);
    };
    m_featureSender = [](uint32_t featureMask, const std::vector<H323::GenericData>& elements) {
        if (H323::CH225Q931CallControl* channel = H323::CH225Q931CallControl::GetInstance())
            channel->ModifyFeatureSet(featureMask, H323::FeatureSetElement(), elements);
    };
    m_sender = [](const std::vector<std::vector<uint8_t>>& messages) {
        asn1per::Value list = asn1per::Value::Of(asn1per::BuiltInSchema(), "H323-MESSAGES", "H323-UU-PDU");
        asn1per::Value& control = list.Set("h245Control");
        for (const std::vector<uint8_t>& message : messages)
            control.Append().octets = message;
        if (H323::CH225Q931CallControl* channel = H323::CH225Q931CallControl::GetInstance())
            channel->sendFacilityMsg(nullptr, &control, false);
    };
}

bool CH245Controller::Initialize(bool videoAvailable, Media::IMediaManager* mediaManager,
                                 const SAudioSettings& settings)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller::Initialize(): ");
    if (!mediaManager) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"CH245Controller::initialize media mgr null");
        return false;
    }
    m_videoAvailable = videoAvailable;
    if (QxH245InitLibrary(&m_timers) != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"ERROR: CH245Controller: initialize: QxH245InitLibrary failed.");
        return false;
    }
    m_context = QxH245Context();
    if (QxStatus status = QxH245InitContext(&m_context); status != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"CH245Controller:: QxH245InitContext FAIL %d", static_cast<int>(status));
        return false;
    }
    m_context.hostValue = this;
    if (QxStatus status = QxH245MSDSEInitContext(&m_context.msdse, kTerminalType); status != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"CH245Controller::CH245Controller: QxH245MSDSEInitContext FAIL %d",
                               static_cast<int>(status));
        return false;
    }
    if (QxASN1InitContext(&m_h245Coding, QX_ASN1_PDUTYPE_H245) != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"ERROR: CH245Controller: initialize: QxASN1InitContext failed for H245.");
        return false;
    }
    if (QxASN1InitContext(&m_olcCoding, QX_ASN1_PDUTYPE_H245_OLC) != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                               L"ERROR: CH245Controller: initialize: QxASN1InitContext failed for H245 olc.");
        return false;
    }
    H323::CASN1Logger::TraceInto(m_h245Coding.world);
    H323::CASN1Logger::TraceInto(m_olcCoding.world);
    m_sendState.SetState(CTCSState::kNull);
    m_recvState.SetState(CTCSState::kNull);
    m_msdDone = false;
    m_capsPending = false;
    return m_audio.initialize(mediaManager, settings) && m_video.initialize(mediaManager);
}

QxStatus CH245Controller::UserRequest(QxH245SE& se, uint32_t event, const wchar_t* failure, const wchar_t* nothing)
{
    m_message = asn1per::Value::Of(asn1per::BuiltInSchema(), "MULTIMEDIA-SYSTEM-CONTROL", "MultimediaSystemControlMessage");
    QxH245Result result;
    result.message = &m_message;
    const QxStatus status = QxH245UserRequest(&m_context, &se, event, &m_timers, nullptr, this, &result);
    if (CtFailed(status)) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, failure, static_cast<int>(status));
        return status;
    }
    if ((result.flags & QX_H245_SEND) == 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, nothing, status);
        return 1;
    }
    return 0;
}

QxStatus CH245Controller::BuildCapabilitySet()
{
    if (QxStatus status = UserRequest(m_context.ceseOut, kCtCapabilitySetEvent,
                                      L"CH245Controller::BuildCaps: QxH245UserRequest FAIL %d",
                                      L"CH245Controller::BuildCaps: no result msg to send! %x");
        status != 0)
        return status;
    asn1per::Value tcs = m_message.Alternative().Alternative();
    tcs.Set("protocolIdentifier").arcs = kCtH245Version;
    for (const char* optional : {"multiplexCapability", "capabilityTable", "capabilityDescriptors"})
        tcs.Clear(optional);
    m_message.Select("request").Select("terminalCapabilitySet") = tcs;
    return 0;
}

QxStatus CH245Controller::EncodeCaps()
{
    const QxStatus status = m_buffer.Encode(m_context, m_h245Coding, m_message);
    if (status == 0)
        return 0;
    Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"CH245Controller::Caps: Encode FAIL %x %x", status, status);
    const uint32_t code = QxCodeOf(status) & ~0x100u;
    if (code >= 1 && code <= 15)
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"CH245Controller::Caps: Encode FAIL %ls", kCtStatusNames[code - 1]);
    return status;
}

QxStatus CH245Controller::BuildCaps(bool withMsd)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller::BuildCaps: ");
    m_sendState.SetState(CTCSState::kNull);
    if (m_recvState.State() == CTCSState::kNull)
        Reset();
    // Without video the set goes out empty, as an audio-only station's.
    CVideoCallInfo& info = m_video.CallInfo();
    if (m_videoAvailable && !info.EnsureSession()) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                               L" ERROR CH245Controller::BuildCaps - Failed to create Video Session\n");
        return 1;
    }
    Utils::CMediaSession own(Utils::MEDIA_SELECT_VIDEO);
    const bool withVideo = m_videoAvailable && m_video.SupportedRxProfiles(own);
    if (QxStatus status = BuildCapabilitySet(); status != 0)
        return status;
    // The station offers audio in fast start only: the set carries the
    // video formats it receives.
    asn1per::Value set = m_message.Alternative().Alternative();
    if (AddVideoCapabilities(set, withVideo ? &own.GetVideoConnection()->rxCapabilities : nullptr)) {
        m_message.Select("request").Select("terminalCapabilitySet") = set;
        m_sendState.SetState(CTCSState::kSentValid);
    }
    if (QxStatus status = EncodeCaps(); status != 0)
        return status;
    if (!withMsd)
        return 0;
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller::BuildMasterSlaveDet:");
    if (m_context.msdse.state != kCtMsdIdle)
        return 2;
    if (QxStatus status = UserRequest(m_context.msdse, kCtMsdEvent, L"CH245Controller::BuildMSD: QxH245UserRequest FAIL %d",
                                      L"CH245Controller::BuildMSD: no result msg to send! %x");
        status != 0)
        return status == 1 ? 2 : status;
    return m_buffer.Encode(m_context, m_h245Coding, m_message);
}

QxStatus CH245Controller::BuildNullCaps()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller::BuildNullCaps: ");
    if (QxStatus status = BuildCapabilitySet(); status != 0)
        return status;
    return EncodeCaps();
}

void CH245Controller::SendBuffer()
{
    m_buffer.Send(m_sender);
}

void CH245Controller::Reset()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245: Reset().");
    m_msdDone = false;
    m_sendState.SetState(CTCSState::kNull);
    m_recvState.SetState(CTCSState::kNull);
}

QxStatus CH245Controller::timerExpired(uint32_t timerCode, QxH245SE* se)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller: timerExpired().");
    QxStatus status = 0;
    m_message = asn1per::Value::Of(asn1per::BuiltInSchema(), "MULTIMEDIA-SYSTEM-CONTROL", "MultimediaSystemControlMessage");
    QxH245Result result;
    result.message = &m_message;
    if (timerCode == kMsdTimerCode) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"Master Slave Determination Timeout");
        status = QxH245TimerExpired(&m_context, timerCode, se ? se : &m_context.msdse, &m_timers, nullptr, this, &result);
    } else if (timerCode == kCeseOutTimerCode) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"Capabilty Exchange Timeout - no Ack or Rej Received");
        status = QxH245TimerExpired(&m_context, timerCode, se ? se : &m_context.ceseOut, &m_timers, nullptr, this,
                                    &result);
        if (!CtFailed(status) && (result.flags & QX_H245_SEND) != 0) {
            const asn1per::Value release = m_message;
            Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller::BuildCapsRelese(): ");
            QxH245Result ignored;
            asn1per::Value scratch;
            ignored.message = &scratch;
            QxH245UserRequest(&m_context, &m_context.ceseIn, kCtIncomingReleaseEvent, &m_timers, nullptr, this, &ignored);
            m_buffer.Encode(m_context, m_h245Coding, release);
            SendBuffer();
        }
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, CtFailed(status)
                                                     ? L"CH245Controller::timerExpired - Error handling H245 timer"
                                                     : L"CH245Controller::timerExpired - Disabling Video for the call");
    return status;
}

bool CH245Controller::openMediaInResources(uint32_t localAddress, uint32_t virtualLocalAddress, uint32_t serverAddress)
{
    m_video.SetLocalAddress(virtualLocalAddress != 0 ? virtualLocalAddress : localAddress);
    return m_audio.openMediaInResources(localAddress, virtualLocalAddress, serverAddress);
}

void CH245Controller::closeMediaInResources()
{
    m_audio.closeMediaInResources();
}

void CH245Controller::ToFastStart(const CLogicalChannel& channel, asn1per::Value& fastStart)
{
    for (const std::vector<uint8_t>& element : channel.Output())
        fastStart.Append().octets = element;
}

bool CH245Controller::prepareFastStartProposal(asn1per::Value& fastStart)
{
    CLogicalChannel channel(m_olcCoding, kAudioSessionId, 0);
    if (!m_audio.prepareFastStartProposal(channel))
        return false;
    ToFastStart(channel, fastStart);
    return true;
}

int CH245Controller::processFastStart(const asn1per::Value& fastStart, bool proposal)
{
    int result = CH245AnnexLAudio::kError;
    for (const asn1per::Value& element : fastStart.items) {
        CLogicalChannel channel(m_olcCoding);
        if (channel.DecodeFastStartElement(element.octets.data(), static_cast<uint32_t>(element.octets.size())) != 0)
            return CH245AnnexLAudio::kError;
        if (channel.SessionType() == CLogicalChannel::kVideoSession) {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller: processFastStart: SessionType VIDEO\n");
            if (m_videoAvailable)
                result = processVideoFastStart(channel, proposal);
            else
                Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                                       L"ERROR: H245: processFastStart: received OLC without video support\n");
        } else {
            result = m_audio.processFastStart(channel, m_activeCall);
        }
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller: processFastStart: retCode: %d\n", result);
        if (result == CH245AnnexLAudio::kError || result == kVideoRefused) {
            Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                                   L"ERROR: H245: processFastStart: processFastStartOLC() returned "
                                   L"error. Aborting the OLC processing...\n");
            return result;
        }
    }
    return result;
}

bool CH245Controller::buildAudioNullOLCs(asn1per::Value& fastStart)
{
    CLogicalChannel channel(m_olcCoding, kAudioSessionId, 2);
    if (!channel.BuildAudioNullOLCs())
        return false;
    ToFastStart(channel, fastStart);
    return true;
}

void CH245Controller::setCryptoSession(H323::ICryptoSession* session)
{
    m_audio.SetCryptoSession(session);
}

} // namespace H245
