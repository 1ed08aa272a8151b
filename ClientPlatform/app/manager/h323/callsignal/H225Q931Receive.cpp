// The channel's receive side: TPKT reassembly on the receiver thread, the
// checks of each message and the handling of the stack's primitives.
#include "manager/h323/callsignal/H225Q931CallControl.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/FeatureNegotiator.h"
#include "manager/h323/GenericDataValue.h"
#include "manager/h323/callsignal/H225Q931Messages.h"
#include "manager/h323/callsignal/SignallingCoding.h"
#include "manager/h323/callsignal/SignallingLog.h"

#include <chrono>
#include <exception>
#include <string>
#include <thread>

namespace H323 {

namespace {

constexpr int kReceiveCategory = Utils::LOG_CAT_SIGNAL;
constexpr auto kReceiveLockRetry = std::chrono::milliseconds(1);

void ReceiveDump(const uint8_t* bytes, size_t length)
{
    Utils::Log()->LogError(kReceiveCategory, "=== dumpMsg=%d ===\n", static_cast<int>(length));
    LogHexLines(bytes, length, 20, true);
    Utils::Log()->LogError(kReceiveCategory, "=== dumpMsg done ===\n");
}

} // namespace

// A TCP chunk may end anywhere in a packet, so the unfinished part stays in m_receiveTpkt until
// the next call. The result is ignored, as processTPKTMessages logs failures itself.
void CH225Q931CallControl::OnSocketDataReceived(const std::shared_ptr<Utils::CBaseSocket>& /*socket*/, char* data,
                                                int length, const char* /*sourceAddress*/, uint16_t /*sourcePort*/)
{
    if (data != nullptr && length > 0)
        processTPKTMessages(reinterpret_cast<const uint8_t*>(data), static_cast<size_t>(length));
}

// The lock is tried before m_closing is read: with a free lock the result is true even during a
// close, so the caller must test m_closing itself. False means that the lock is not held.
bool CH225Q931CallControl::lockSignalManager(std::unique_lock<std::recursive_mutex>& lock)
{
    // A close of the channel may hold the station's lock while it waits for
    // the receiver to end: give way to it.
    while (!lock.try_lock()) {
        if (m_closing)
            return false;
        std::this_thread::sleep_for(kReceiveLockRetry);
    }
    return true;
}

// Cuts the byte stream into TPKT packets, validates each complete one and dispatches its
// primitive. With 30 bytes that hold a 20-byte packet and 10 bytes of the next, the first pass
// takes 20 and handles a message, the second takes 10 and leaves them in m_receiveTpkt for the
// next chunk. The loop relies on Parse stopping at the end of a packet.
bool CH225Q931CallControl::processTPKTMessages(const uint8_t* bytes, size_t length)
{
    size_t offset = 0;
    while (offset < length) {
        // Locked anew for each pass, so other threads can get the station's lock between two
        // messages. The order here is station lock, send lock, context lock.
        std::unique_lock<std::recursive_mutex> lock(m_controller->SignalManagerLock(), std::defer_lock);
        if (!lockSignalManager(lock))
            return false;
        try {
            const int consumed = m_receiveTpkt.Parse(bytes + offset, length - offset);
            if (consumed < 0) {
                m_receiveTpkt.clear();
                Utils::Log()->LogError(kReceiveCategory,
                                       "ERROR: Q931: processTPKTMessages: TPKTMessage::Parse returned error.\n");
                // In TTS mode a framing error drops the partial packet and leaves the channel
                // open.
                if (!m_controller->IsTTSMode())
                    closeSignalingChannel(1, kTpktParseError);
                return false;
            }
            if (m_receiveTpkt.IsComplete() && !m_closing) {
                // The body is copied: the ICV check zeroes its field in place.
                std::vector<uint8_t> body(m_receiveTpkt.Body(), m_receiveTpkt.Body() + m_receiveTpkt.BodyLength());
                m_receiveTpkt.clear();
                // The result, the output record and the body are handed to message by pointer, so
                // they have to stay alive until dispatch has returned.
                QxH225Q931Result result{};
                auto output = std::make_unique<QxQ931Message>();
                result.output = output.get();
                ICryptoSession* session = currentSession(); // the send lock, before the context's
                std::unique_lock<std::recursive_mutex> stack(m_contextLock);
                H225Q931IncomingMsg message(m_q931Context.get(), SignallingReceiveContext(), body.data(), body.size(),
                                            &result);
                // Without a context Validate is not called, and the 4 takes the failure path like
                // a refused message.
                const int validated = m_q931Context != nullptr ? message.Validate(session) : 4;
                // Released before dispatch: the Facility handler can send an answer, which takes
                // the send lock and then the context lock. Keeping the context lock here would
                // reverse that order and could deadlock with a sending thread.
                stack.unlock();
                if (validated != 0) {
                    Utils::Log()->LogError(kReceiveCategory, "ERROR: Q931: processTPKTMessages: Validate failed\n");
                    // Only a message that could not be parsed ends the channel here; one refused
                    // for another reason leaves it open.
                    if (message.ParseFailed())
                        closeSignalingChannel(1, kMessageParseError);
                    return false;
                }
                if ((result.flags & QX_Q931_DELIVER_PRIMITIVE) != 0)
                    dispatch(message, result.primitive);
                bool timedOut = false;
                // The exchange clears the flag as it reads it, so one expiry is run once. timedOut
                // carries the answer out of the block, so that the close happens after the context
                // lock is released.
                if (m_expiryPending.exchange(false)) {
                    std::lock_guard<std::recursive_mutex> expiry(m_contextLock);
                    timedOut = runTimerExpiry();
                }
                if (timedOut) {
                    closeSignalingChannel(1, kMessageTimeout);
                    return false;
                }
            } else if (m_receiveTpkt.IsComplete()) {
                m_receiveTpkt.clear();
            }
            offset += static_cast<size_t>(consumed);
        } catch (const std::exception&) {
            m_receiveTpkt.clear();
            Utils::Log()->LogError(kReceiveCategory,
                                   "*** H225Q931CallControl::processTPKTMessages. ERROR Trapped Exception.\n ***");
            ReceiveDump(bytes, length);
            return false;
        }
        // The channel may have begun to close while the message was handled; the rest of the chunk
        // is then dropped, and the result is still true.
        if (m_closing) {
            m_receiveTpkt.clear();
            break;
        }
    }
    return true;
}

void CH225Q931CallControl::dispatch(const H225Q931IncomingMsg& message, uint32_t primitive)
{
    switch (primitive) {
    case QX_Q931_CALL_PROCEEDING_RECEIVED:
        // Setup completion is announced once per call: here on the step from U1 to U3, or in
        // processConnectMsg when Connect arrives straight in U1. After CALL PROCEEDING has led to
        // U3, the later Connect moves to U10 without a second announcement.
        if (getCallState() == kU1CallInitiated) {
            setCallState(kU3OutgoingProceeding);
            m_observer->CSChannelSetupComplete();
        } else {
            Utils::Log()->LogError(kReceiveCategory,
                                   "ERROR: Q931: processCallProceedingMsg: Got CALL PROC but not in CALL INIT (U1) "
                                   "state\n");
        }
        break;
    case QX_Q931_CONNECT_RECEIVED:
    // Both primitives take the same path; the state check in processConnectMsg refuses a second
    // one once U10 is reached.
    case QX_Q931_CONNECT_SENT:
        processConnectMsg(message);
        break;
    case QX_Q931_RELEASE_COMPLETE_RECEIVED:
        processReleaseComplete(message);
        break;
    case QX_Q931_ALERTING_RECEIVED:
        Utils::Log()->LogInfo(kReceiveCategory, "Q931: ALERTING message received.\n");
        break;
    case QX_Q931_FACILITY_RECEIVED:
        processFacilityMsg(message);
        break;
    case QX_Q931_INFORMATION_RECEIVED:
        processInfoMsg(message);
        break;
    case QX_Q931_PROGRESS_RECEIVED:
        Utils::Log()->LogInfo(kReceiveCategory, "Q931: PROGRESS message received\n");
        break;
    case QX_Q931_SETUP_RECEIVED:
        break;
    default:
        Utils::Log()->LogInfo(kReceiveCategory, "Q931: unknown message received\n");
        break;
    }
}

void CH225Q931CallControl::processReleaseComplete(const H225Q931IncomingMsg& message)
{
    m_observer->CSChannelReleaseComplete();
    void* content = nullptr;
    if (QxQ931GetIE(QX_Q931_IE_CAUSE, &message.Message().q931, &content) == 0) {
        const auto* cause = static_cast<const QxQ931Cause*>(content);
        // The masks cut the fields out of the two cause octets. The pair 0x80, 0x90, as
        // sendReleaseCompleteMsg writes it, reads as location 0, coding standard 0 and cause value
        // 16, because bit 7 is the extension flag of Q.931 and is masked away.
        Utils::Log()->LogInfo(kReceiveCategory,
                              "Q931: Release Complete cause: location= %d, coding standard= %d, cause value= %d\n",
                              cause->codingLocation & 0x0F, (cause->codingLocation >> 5) & 0x03, cause->value & 0x7F);
    }
    const asn1per::Value& body = message.Pdu().At("h323-message-body");
    if (body.Chosen() == "releaseComplete" && body.Alternative().Has("reason"))
        Utils::Log()->LogInfo(kReceiveCategory, "Q931: Release Complete reason: %s\n",
                              std::string(body.Alternative().At("reason").Chosen()).c_str());
    closeSignalingChannel(0, kServerReleaseComplete);
    if (m_controller != nullptr && !m_controller->IsTTSMode())
        m_observer->CSChannelStatus(15, 0);
}

// Checks the peer's feature set, then feeds its generic data to the negotiator; a refused set
// returns before that. The set sits in the message body, the generic data one level up in the PDU.
// Without a negotiator everything is accepted. m_efcProposal is set but not cleared here, so a
// caller that needs it for one message clears it first, as processFacilityMsg does.
bool CH225Q931CallControl::acceptFeatures(const asn1per::Value& body, const asn1per::Value& pdu, const char* refusal)
{
    FeatureNegotiatorController* negotiator = m_controller->GetFeatureNegotiator();
    if (negotiator == nullptr)
        return true;
    if (body.Has("featureSet")) {
        FeatureSetElement set;
        if (!FeatureSetFromValue(body.At("featureSet"), set) || !negotiator->IsSupportedReplacement(set, false)) {
            Utils::Log()->LogError(kReceiveCategory, refusal);
            return false;
        }
    }
    if (pdu.Has("genericData")) {
        std::vector<GenericData> list;
        ReadGenericDataList(pdu.At("genericData"), list);
        negotiator->ProcessGenericData(list);
        if (negotiator->TakeEFCProposal())
            m_efcProposal = true;
    }
    return true;
}

// Takes the call to U10 from U1 or U3; in another state or with another body it logs and returns
// kSendFailed with the state unchanged.
int CH225Q931CallControl::processConnectMsg(const H225Q931IncomingMsg& message)
{
    const asn1per::Value& pdu = message.Pdu();
    if (!pdu.Has("h323-message-body")) {
        Utils::Log()->LogError(kReceiveCategory, "ERROR: Q931: processConnectMsg: Msg has no uuie.\n");
        return kSendFailed;
    }
    const asn1per::Value& body = pdu.At("h323-message-body");
    if (body.Chosen() != "connect") {
        Utils::Log()->LogError(kReceiveCategory, "ERROR: Q931: processConnectMsg: Not connect message body\n");
        return kSendFailed;
    }
    if (!acceptFeatures(body.Alternative(), pdu, "ERROR: Q931 : Feature Set NOT supported in Connect Msg.\n"))
        return kSendFailed;
    const int state = getCallState();
    switch (state) {
    case kU0Null:
        Utils::Log()->LogError(kReceiveCategory, "ERROR: Q931: processConnectMsg: Got Connect in U0 NULL state\n");
        return kSendFailed;
    case kU10Active:
        Utils::Log()->LogError(kReceiveCategory, "ERROR: Q931: processConnectMsg: Got Connect in U10 Active state\n");
        return kSendFailed;
    case kU1CallInitiated:
    case kU3OutgoingProceeding:
        break;
    default:
        Utils::Log()->LogError(kReceiveCategory, "ERROR: Q931: processConnectMsg: Got Connect in unknown state.\n");
        return kSendFailed;
    }
    if (state == kU1CallInitiated)
        m_observer->CSChannelSetupComplete();
    setCallState(kU10Active);
    FeatureNegotiatorController* negotiator = m_controller->GetFeatureNegotiator();
    if (negotiator != nullptr && negotiator->IsFeatureNegotiated(1)) {
        const int rate = m_controller->GetMaxNonAudioBitRate() * 10;
        m_h245->ModifyUserVideoBitRate(rate, rate);
    }
    // An accepted Connect wipes the code of an earlier close, except kServerClosedSocket, which
    // stays.
    if (m_lastCloseCode != 0 && m_lastCloseCode != kServerClosedSocket)
        m_lastCloseCode = 0;
    return kSendOk;
}

int CH225Q931CallControl::processFacilityMsg(const H225Q931IncomingMsg& message)
{
    // Cleared first so that processFastStart gets only a proposal that came with this message;
    // acceptFeatures below may set it again.
    m_efcProposal = false;
    Utils::Log()->LogDebug(kReceiveCategory, "Q931: processFacilityMsg: call reference 0x%x (length %d)\n",
                           message.Message().q931.callReference, message.Message().q931.callReferenceLength);
    const asn1per::Value& pdu = message.Pdu();
    if (!pdu.Has("h323-message-body")) {
        Utils::Log()->LogError(kReceiveCategory, "ERROR: Q931: processFacilityMsg: Facility msg has no uuie.\n");
        return kSendFailed;
    }
    const asn1per::Value& body = pdu.At("h323-message-body");
    if (body.Chosen() != "facility") {
        Utils::Log()->LogError(kReceiveCategory,
                               "ERROR: Q931: processFacilityMsg: Setup msg body is not for facility.\n");
        return kSendFailed;
    }
    const int state = getCallState();
    // Facility is taken only in U3 or U10; in U1 it is refused before the negotiator or H.245 sees
    // it.
    if (state != kU3OutgoingProceeding && state != kU10Active) {
        Utils::Log()->LogError(kReceiveCategory, "ERROR: Q931: processFacilityMsg: Got Facility in invalid state.\n");
        return kSendFailed;
    }
    const asn1per::Value& facility = body.Alternative();
    if (!acceptFeatures(facility, pdu, "ERROR: Q931 : Feature Set NOT supported in Facility Msg.\n"))
        return kSendFailed;
    // Each item is one tunnelled H.245 message, handled before the fast start of the same
    // Facility.
    if (pdu.Has("h245Control"))
        for (const asn1per::Value& tunnelled : pdu.At("h245Control").items)
            m_h245->processIncomingMsg(tunnelled.octets);
    if (!facility.Has("fastStart"))
        return kSendOk;
    const int result = m_h245->processFastStart(facility.At("fastStart"), m_efcProposal);
    // Results 0, 1 and 4 count as success. 7 and 8 are only logged; 10 to 12 raise a status alone;
    // 9 and unlisted values first send a Facility with audio null OLCs, then raise a status. For
    // instance, 9 gives status 19, 11 gives 16 and an unlisted 5 gives 14.
    switch (result) {
    case 0:
    case 1:
        m_observer->CSChannelStatus(12, 0);
        return kSendOk;
    case 4:
        m_observer->CSChannelStatus(13, 0);
        return kSendOk;
    case 7:
        Utils::Log()->LogError(kReceiveCategory, "Q931 : Call start request has been ignored.\n");
        return kSendFailed;
    case 8:
        Utils::Log()->LogError(kReceiveCategory, "Q931 : Error Processing Video FastStart\n");
        return kSendFailed;
    case 9:
        sendAudioNullOLC(true);
        m_observer->CSChannelStatus(19, 0);
        return kSendFailed;
    case 10:
    case 11:
    case 12:
        m_observer->CSChannelStatus(16, 0);
        return kSendFailed;
    default:
        sendAudioNullOLC(true);
        m_observer->CSChannelStatus(14, 0);
        return kSendFailed;
    }
}

} // namespace H323
