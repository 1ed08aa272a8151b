// CH245Controller: the far end's terminal capability set. Its video
// capabilities (the alternatives of its first descriptor, in order) become
// the far end's video formats of the call; the set is acknowledged, and a
// set without video ends the call's video.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/H323MediaHelper.h"
#include "manager/h323/h245/H245Controller.h"
#include "manager/message/CoreMsgManager.h"
#include "media/VideoFormat.h"
#include "message/CallEventMessages.h"

#include <memory>

namespace H245 {

namespace {

constexpr uint32_t kRcSetReceived = 250;
constexpr uint32_t kRcSetReleased = 251;
constexpr uint32_t kRcSetReceivedAgain = 252;
// Passed to QxH245UserResponse as our reply, unlike kRcSetReceived of the same value, which is
// compared with the primitive a result delivers.
constexpr uint32_t kRcAcknowledge = 250;

// Capabilities that are known but not used for video. The test only keeps them out of the log of
// unknown choices; they are skipped with or without it.
bool RcSkipped(std::string_view choice)
{
    for (const char* skipped :
         {"receiveAudioCapability", "receiveAndTransmitAudioCapability", "receiveDataApplicationCapability",
          "transmitDataApplicationCapability", "receiveAndTransmitDataApplicationCapability", "h235SecurityCapability",
          "receiveUserInputCapability", "receiveAndTransmitUserInputCapability", "genericControlCapability"})
        if (choice == skipped)
            return true;
    return false;
}

// The RTP packing an H.263 capability may use, from the set's
// h2250Capability: RFC 2190, and RFC 2429 (as codec 108); RFC 2190 when
// none is named.
void RcApplyPacketization(const asn1per::Value& set, Utils::CH263Format& format)
{
    format.rtpPacking = 0;
    const asn1per::Value* list = nullptr;
    if (set.Has("multiplexCapability") && set.At("multiplexCapability").Chosen() == "h2250Capability") {
        const asn1per::Value& packetization =
            set.At("multiplexCapability").Alternative().At("mediaPacketizationCapability");
        if (packetization.Has("rtpPayloadType"))
            list = &packetization.At("rtpPayloadType");
    }
    // The conditional makes a temporary vector that lives until the loop ends. Without a list it
    // is empty, and the default below the loop applies.
    for (const asn1per::Value& payload : list ? list->items : std::vector<asn1per::Value>()) {
        const asn1per::Value& descriptor = payload.At("payloadDescriptor");
        if (descriptor.Chosen() == "rfc-number" && descriptor.Alternative().number == 2190) {
            format.rtpPacking |= Utils::CH263Format::PACKING_RFC_2190;
        } else if (descriptor.Chosen() == "rfc-number" && descriptor.Alternative().number == 2429) {
            // The bits are combined, so a set naming both RFCs keeps both packings, and the codec
            // becomes the 1998 variant whichever of the two comes first.
            format.rtpPacking |= Utils::CH263Format::PACKING_RFC_2429;
            format.codecId = Utils::ENGINE_CODEC_H263_1998;
            format.UpdateCodecName();
        } else if (descriptor.Chosen() != "oid") {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"Unknown RTP Payload Type");
        }
    }
    if (format.rtpPacking == 0)
        format.rtpPacking = Utils::CH263Format::PACKING_RFC_2190;
}

} // namespace

// Takes in a new far end set in a fixed order: forget the old formats, read the new ones,
// acknowledge, send, and only then act on the change.
int CH245Controller::h245_icese_logic(const QxH245Result& result, const asn1per::Value& message)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller::h245_icese_logic()\n");
    if (result.primitive == kRcSetReleased) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller::_icese_logic: caps REJECT\n");
        // Flushed here because the nonzero result keeps ProcessEntityMessage from sending the
        // buffer.
        SendBuffer();
        return 2;
    }
    if (result.primitive != kRcSetReceived && result.primitive != kRcSetReceivedAgain) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller::_icese_logic: unrecognized ind %x\n",
                              result.primitive);
        return 0;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller::h245_icese_logic() - Received new Caps\n");
    // Must come before reading, since AddFarEndProfile is called once per format found and formats
    // of the previous set would otherwise remain beside the new ones.
    m_video.CallInfo().ClearFarEndCaps();
    m_recvState.SetState(CTCSState::kNull);
    ReadVideoCapabilities(message.Alternative().Alternative());
    m_recvState.SetState(CTCSState::kSentValid);
    BuildCapsAck();
    // The acknowledgement leaves before processNewCaps, which may send our own set, close the
    // transmit channel or make a proposal.
    SendBuffer();
    processNewCaps();
    return 1; // the buffer went out already
}

// Walks the first descriptor and looks up each number it lists in the table, so formats are added
// in the descriptor's order, not the table's. With alternatives 2, 1 and a table holding 1 and 2,
// entry 2 is added first. A set lacking the table or descriptors adds nothing.
void CH245Controller::ReadVideoCapabilities(const asn1per::Value& set)
{
    if (!m_video.CallInfo().Connection() || !set.Has("capabilityTable") || !set.Has("capabilityDescriptors") ||
        set.At("capabilityDescriptors").items.empty())
        return;
    const asn1per::Value& descriptor = set.At("capabilityDescriptors").items[0];
    if (!descriptor.Has("simultaneousCapabilities"))
        return;
    for (const asn1per::Value& alternatives : descriptor.At("simultaneousCapabilities").items) {
        for (const asn1per::Value& number : alternatives.items) {
            for (const asn1per::Value& entry : set.At("capabilityTable").items) {
                // An entry may carry only its number, without a capability; it is skipped before
                // the capability is read.
                if (entry.At("capabilityTableEntryNumber").number != number.number || !entry.Has("capability"))
                    continue;
                const asn1per::Value& capability = entry.At("capability");
                if (capability.Chosen() != "receiveVideoCapability") {
                    if (!RcSkipped(capability.Chosen()))
                        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                                              "CH245Controller::_icese_logic: unknown cap choice %s!\n",
                                              std::string(capability.Chosen()).c_str());
                    continue;
                }
                std::unique_ptr<Utils::CVideoFormat> format(
                    CH323MediaHelper::parseH261Format(capability.Alternative()));
                if (!format) {
                    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                                          L"CH245Controller::_icese_logic: QX_receiveVideoCapability_chose");
                    continue;
                }
                // The packing is stated once for the whole set, not in the capability, so it is
                // merged in here before the format is added to the call.
                if (auto* h263 = dynamic_cast<Utils::CH263Format*>(format.get()))
                    RcApplyPacketization(set, *h263);
                m_video.CallInfo().AddFarEndProfile(*format);
            }
        }
    }
}

// Encodes the acknowledgement but leaves sending to the caller. The received set's final state is
// decided first, from the number of formats read.
void CH245Controller::BuildCapsAck()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller::BuildCapsAck(): \n");
    if (m_video.CallInfo().FarEndCapsCount() == 0) {
        // An empty set is still acknowledged, but it clears two conditions of StartOLCProcedures,
        // so no channel is proposed until capabilities and master/slave determination have been
        // gone through again.
        m_recvState.SetState(CTCSState::kNull);
        m_msdDone = false;
    } else {
        m_recvState.SetState(CTCSState::kAckValid);
    }
    asn1per::Value answer =
        asn1per::Value::Of(asn1per::BuiltInSchema(), "MULTIMEDIA-SYSTEM-CONTROL", "MultimediaSystemControlMessage");
    QxH245Result result;
    result.message = &answer;
    const QxStatus status =
        QxH245UserResponse(&m_context, &m_context.ceseIn, kRcAcknowledge, &m_timers, nullptr, this, &result);
    if (status >= 0x40000000u) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"CH245Controller::BuildCapsAck: QxH245UserResponse FAIL %d\n",
                               static_cast<int>(status));
        return;
    }
    // The entity may accept the response without producing a message; then there is nothing to
    // encode.
    if ((result.flags & QX_H245_SEND) == 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"CH245Controller::BuildCapsAck: no result msg to send! %x",
                               status);
        return;
    }
    m_buffer.Encode(m_context, m_h245Coding, answer);
}

// Applies the far end's new formats to the call: adjusts a transmitter in use, starts the exchange
// for an idle one, or ends the video when no format is left or the user has stopped it.
void CH245Controller::processNewCaps()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller::processNewCaps()\n");
    CVideoCallInfo& info = m_video.CallInfo();
    if (!info.EnsureSession()) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                              L"CH245Controller::processNewCaps() unable to start session - ignoring caps\n");
        return;
    }
    if (!m_videoAvailable) {
        info.ResetSession();
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                               L"ERROR: CH245Controller::processNewCaps: Video is not Available and "
                               L"video negotiation is being stopped\n");
        return;
    }
    // With a transmitter in use, processNewVideoCaps keeps, changes or closes the channel, and
    // that is all when formats remain. An empty set goes on to the code below, which ends the
    // call's video.
    if (!m_video.TxState().Is(COLCState::kIdle)) {
        m_video.processNewVideoCaps();
        if (info.FarEndCapsCount() > 0)
            return;
    }
    if (info.FarEndCapsCount() > 0 && !info.IsVideoStoppedByUser()) {
        // Our set is sent only if none is under way or acknowledged. Otherwise the proposal is
        // tried at once, as its conditions may already hold.
        if (m_sendState.State() == CTCSState::kNull) {
            BuildCaps(true);
            SendBuffer();
        }
        StartOLCProcedures();
        return;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller::processNewCaps()   NULL Caps received\n");
    info.EndCall();
    // Reached with an empty set or after the user's stop. Only the first case is announced, with
    // reason 1; StopVideo posts its own idle event with reason 0.
    if (info.IsVideoStoppedByUser())
        return;
    Msg::CVideoSignalingIdleEvent idle;
    idle.connectionId = info.ActiveCall();
    idle.videoidleReason = 1;
    GetMessageManager()->SendMessage(&idle, 0);
}

} // namespace H245
