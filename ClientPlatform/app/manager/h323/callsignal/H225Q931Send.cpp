// The channel's outgoing messages: Setup, Facility, Information, their
// encoding with the ICV and the TPKT framing on the socket.
#include "manager/h323/callsignal/H225Q931CallControl.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/FeatureDescriptors.h"
#include "manager/h323/FeatureNegotiator.h"
#include "manager/h323/GenericDataValue.h"
#include "manager/h323/callsignal/H225Q931Messages.h"
#include "manager/h323/callsignal/Q931Msg.h"
#include "manager/h323/callsignal/SignallingCoding.h"
#include "manager/h323/callsignal/SignallingSecurity.h"
#include "signal/dorvanix/QxProtocolIdentifiers.h"

#include <cstring>

namespace H323 {

namespace {

constexpr int kSendCategory = Utils::LOG_CAT_SIGNAL;
constexpr uint8_t kNormalCallClearing = 16;

asn1per::Value SendUserInformation()
{
    return asn1per::Value::Of(asn1per::BuiltInSchema(), "H323-MESSAGES", "H323-UserInformation");
}

void SendProtocolIdentifier(asn1per::Value& body)
{
    body.Set("protocolIdentifier").arcs.assign(kQxH225ProtocolVersion5.begin(), kQxH225ProtocolVersion5.end());
}

EnumeratedParameter SendParameter(int64_t id, Content::Kind kind, uint32_t number)
{
    EnumeratedParameter parameter;
    parameter.id = GenericIdentifier::Standard(id);
    parameter.hasContent = true;
    parameter.content.kind = kind;
    parameter.content.number = number;
    return parameter;
}

// An empty list returns before Set is called, so the optional field stays absent instead of being
// encoded empty.
void SendFeatureList(const std::vector<FeatureDescriptor>& features, asn1per::Value& body, const char* name)
{
    if (features.empty())
        return;
    std::vector<GenericData> list;
    FeatureSet::Encode(features, list);
    AppendGenericData(list, body.Set(name));
}

} // namespace

// Call it with the send lock held. kSendOk has to be zero, as the callers take a nonzero value as
// a refusal and return it.
int CH225Q931CallControl::sendableResult() const
{
    if (m_controller == nullptr)
        return kNoController;
    return m_q931Context == nullptr ? kNoContext : kSendOk;
}

// Builds the Setup tree with feature data and fast start, lets the stack prepare the message, adds
// the bearer capability and sends. A failure on the way returns with the call state unchanged. The
// send lock is held until return, and the receiver takes it for currentSession, so a quick CALL
// PROCEEDING is handled only after U1 is set.
int CH225Q931CallControl::sendSetupMsg()
{
    // The send lock from the start: the context lives under it.
    std::lock_guard<std::recursive_mutex> lock(m_sendLock);
    if (const int refused = sendableResult())
        return refused;
    asn1per::Value userInformation = SendUserInformation();
    Q931Msg message(m_q931Context.get(), userInformation, this);
    asn1per::Value& pdu = message.Pdu();
    asn1per::Value& setup = pdu.Set("h323-message-body").Select("setup");
    SendProtocolIdentifier(setup);
    if (!m_controller->GetTerminalType(setup.Set("sourceInfo")))
        setup.Set("sourceInfo").Set("terminal");
    setup.Set("activeMC").number = 0;
    // The same 16 bytes serve as conference ID and, below, as the call's guid. The Facility,
    // Information and Release Complete messages repeat the guid, which ties them to this call.
    setup.Set("conferenceID").octets.assign(m_conferenceId, m_conferenceId + 16);
    setup.Set("conferenceGoal").Select("callIndependentSupplementaryService");
    setup.Set("callType").Select("pointToPoint");
    setup.Set("callIdentifier").Set("guid").octets.assign(m_conferenceId, m_conferenceId + 16);
    setup.Set("mediaWaitForConnect").number = 1;
    setup.Set("canOverlapSend").number = 1;
    setup.Set("multipleCalls").number = 0;
    setup.Set("maintainConnection").number = 1;

    std::vector<GenericData> genericData;
    FeatureNegotiatorController* negotiator = m_controller->GetFeatureNegotiator();
    // Feature 2 counts only when feature 1 is negotiated too. With both, the mask is 3 and the
    // last argument 43; with feature 1 alone they are 1 and 42. Without feature 1 the Setup
    // carries no feature lists.
    if (negotiator != nullptr && negotiator->IsFeatureNegotiated(1)) {
        const bool second = negotiator->IsFeatureNegotiated(2);
        const uint32_t mask = second ? 3 : 1;
        const FeatureSet& set = negotiator->CreateFeatureSet(mask);
        SendFeatureList(set.needed, setup, "neededFeatures");
        SendFeatureList(set.desired, setup, "desiredFeatures");
        SendFeatureList(set.supported, setup, "supportedFeatures");
        negotiator->AddSubFeatures(genericData, kMaxGenericData, mask, second ? 43 : 42);
    }
    // Counted before the TTS entry is added, so that entry is not in m_genericDataCount.
    m_genericDataCount = static_cast<int>(genericData.size());
    if (m_controller->IsTTSMode()) {
        GenericData tts;
        tts.id = GenericIdentifier::Oid(TTSIdentifier());
        tts.hasParameters = true;
        tts.parameters.push_back(SendParameter(1, Content::kNumber8, 1));
        tts.parameters.push_back(SendParameter(3, Content::kNumber32, m_controller->GetModuleId()));
        tts.parameters.push_back(SendParameter(4, Content::kBool, m_controller->IsCallActive() ? 1 : 0));
        genericData.push_back(std::move(tts));
    }
    if (!genericData.empty())
        AppendGenericData(genericData, pdu.Set("genericData"));
    if (!m_h245->prepareFastStartProposal(setup.Set("fastStart"))) {
        Utils::Log()->LogError(kSendCategory, "ERROR: Q931: sendSetupMsg: prepareFastStart failed for Setup.\n");
        return kSendFailed;
    }

    if (!buildMessage(message, QX_Q931_SEND_SETUP)) {
        Utils::Log()->LogError(kSendCategory, "ERROR: Q931: sendSetupMsg: PrepareQ931Msg failed for Setup.\n");
        return kSendFailed;
    }
    void* content = nullptr;
    // The IE goes into the q931 record after buildMessage and before buildAndSend, which encodes
    // from a copy of that record; added later, it would be missing from the bytes.
    const QxStatus status = QxQ931AllocIE(QX_Q931_IE_BEARER_CAPABILITY, &message.Message().q931, &content);
    if (QxFailed(status)) {
        Utils::Log()->LogError(kSendCategory,
                               "ERROR: Q931: sendSetupMsg: QxQ931AllocIE failed, result=0x%x. Error message= %s.\n",
                               status, "no room for the IE");
        // The stack's own status is returned here, where the failures around it give kSendFailed.
        return static_cast<int>(status);
    }
    // Speech, circuit mode at multirate, layer 1 G.711 mu-law: 04 03 80 98 A2.
    auto* bearer = static_cast<QxQ931BearerCapability*>(content);
    *bearer = QxQ931BearerCapability{0x00, 0, 0x18, 0, 1, 0x02};
    if (buildAndSend(message, QX_Q931_SEND_SETUP) != kSendOk) {
        Utils::Log()->LogError(kSendCategory, "ERROR: Q931: sendSetupMsg: PrepareQ931Msg failed for Setup.\n");
        return kSendFailed;
    }
    setCallState(kU1CallInitiated);
    return kSendOk;
}

// Follows the order of Setup: tree, buildMessage, IE, send. It neither changes the call state nor
// closes the channel; that is left to the caller.
int CH225Q931CallControl::sendReleaseCompleteMsg()
{
    std::lock_guard<std::recursive_mutex> lock(m_sendLock);
    if (const int refused = sendableResult())
        return refused;
    asn1per::Value userInformation = SendUserInformation();
    Q931Msg message(m_q931Context.get(), userInformation, this);
    asn1per::Value& release = message.Pdu().Set("h323-message-body").Select("releaseComplete");
    SendProtocolIdentifier(release);
    release.Set("callIdentifier").Set("guid").octets.assign(m_conferenceId, m_conferenceId + 16);
    if (!buildMessage(message, QX_Q931_SEND_RELEASE_COMPLETE))
        return kSendFailed;
    void* content = nullptr;
    if (QxFailed(QxQ931AllocIE(QX_Q931_IE_CAUSE, &message.Message().q931, &content)))
        return kSendFailed;
    // ITU-T coding, the user's location; normal call clearing.
    auto* cause = static_cast<QxQ931Cause*>(content);
    // Bit 7 marks an octet as the last of its group. The value octet becomes 0x80 | 16 = 0x90, and
    // a receiver that masks it with 0x7F gets 16 back.
    cause->codingLocation = 0x80;
    cause->value = 0x80 | kNormalCallClearing;
    return buildAndSend(message, QX_Q931_SEND_RELEASE_COMPLETE);
}

// Takes the context lock inside the send lock that its callers hold, the same order as on the
// receive side. The sequence number is only read here; it moves on in buildAndSend.
bool CH225Q931CallControl::buildMessage(Q931Msg& message, uint32_t userRequest)
{
    std::lock_guard<std::recursive_mutex> stack(m_contextLock);
    return message.BuildMsg(userRequest, m_sequenceNumber, m_session);
}

// Sends a built message and repeats it while the ICV conflicts. The count starts at 1, so
// kMaxIcvRetries includes the first attempt: a value of 3 would allow two repeats. Each repeat
// renews the ICV template and encodes again from the same record.
int CH225Q931CallControl::buildAndSend(Q931Msg& message, uint32_t /*userRequest*/)
{
    int result = SendQ931Msg(message);
    for (int tries = 1; result == H225Q931OutgoingMsg::kRetry && tries < kMaxIcvRetries; ++tries) {
        message.UpdateICVTemplate();
        result = SendQ931Msg(message);
    }
    // Moves once per message, whatever the number of attempts or their result, so repeats keep the
    // number that buildMessage used.
    ++m_sequenceNumber;
    return result == H225Q931OutgoingMsg::kOk || result == H225Q931OutgoingMsg::kNoIcvSlot ? kSendOk : kSendFailed;
}

// Fills the fields that the Facility messages share. The returned reference points into the
// message's tree, so it is good only while that tree lives, and the callers count on it staying
// valid while other PDU fields are added.
asn1per::Value& CH225Q931CallControl::prepareFacility(Q931Msg& message, bool features)
{
    asn1per::Value& facility = message.Pdu().Set("h323-message-body").Select("facility");
    SendProtocolIdentifier(facility);
    facility.Set("conferenceID").octets.assign(m_conferenceId, m_conferenceId + 16);
    facility.Set("reason").Select("transportedInformation");
    facility.Set("callIdentifier").Set("guid").octets.assign(m_conferenceId, m_conferenceId + 16);
    facility.Set("multipleCalls").number = 0;
    facility.Set("maintainConnection").number = 1;
    FeatureNegotiatorController* negotiator = m_controller->GetFeatureNegotiator();
    if (features && negotiator != nullptr) {
        std::vector<GenericData> genericData;
        negotiator->AddSubFeatures(genericData, kMaxGenericData, 2, 1);
        m_genericDataCount = static_cast<int>(genericData.size());
        if (!genericData.empty())
            AppendGenericData(genericData, message.Pdu().Set("genericData"));
    }
    return facility;
}

// Each pointer may be null, and its field is then left out. The fastStart and h245Control items
// are copied, so the caller keeps its own.
int CH225Q931CallControl::sendFacility(const asn1per::Value* fastStart, const asn1per::Value* h245Control,
                                       bool features, const FeatureSetElement* featureSet,
                                       const std::vector<GenericData>* extra)
{
    // The send lock from the start: the context lives under it.
    std::lock_guard<std::recursive_mutex> lock(m_sendLock);
    if (const int refused = sendableResult())
        return refused;
    asn1per::Value userInformation = SendUserInformation();
    Q931Msg message(m_q931Context.get(), userInformation, this);
    asn1per::Value& facility = prepareFacility(message, features);
    if (featureSet != nullptr)
        FeatureSetToValue(*featureSet, facility.Set("featureSet"));
    if (extra != nullptr && !extra->empty())
        AppendGenericData(*extra, message.Pdu().Set("genericData"));
    if (fastStart != nullptr)
        facility.Set("fastStart").items = fastStart->items;
    if (h245Control != nullptr)
        message.Pdu().Set("h245Control").items = h245Control->items;
    if (!buildMessage(message, QX_Q931_SEND_FACILITY) || buildAndSend(message, QX_Q931_SEND_FACILITY) != kSendOk) {
        if (featureSet != nullptr)
            Utils::Log()->LogError(kSendCategory, "ERROR: Q931: sendFacilityMsg: PrepareQ931Msg failed for Setup.\n");
        return kSendFailed;
    }
    return kSendOk;
}

int CH225Q931CallControl::sendFacilityMsg(const asn1per::Value* fastStart, const asn1per::Value* h245Control,
                                          bool features)
{
    return sendFacility(fastStart, h245Control, features, nullptr, nullptr);
}

// Works on a copy, so the caller's set stays as it was, and encodes the negotiator's features for
// the mask into it. Without a negotiator the set goes out as given; without a controller
// sendFacility refuses with kNoController.
int CH225Q931CallControl::ModifyFeatureSet(uint32_t featureMask, const FeatureSetElement& featureSet,
                                           const std::vector<GenericData>& extra)
{
    FeatureSetElement set = featureSet;
    FeatureNegotiatorController* negotiator = m_controller != nullptr ? m_controller->GetFeatureNegotiator() : nullptr;
    if (negotiator != nullptr)
        negotiator->CreateFeatureSet(featureMask).EncodeFeatureSet(set, false);
    return sendFacility(nullptr, nullptr, true, &set, &extra);
}

int CH225Q931CallControl::sendAudioNullOLC(bool features)
{
    if (m_h245 == nullptr)
        return kNoController;
    // The Facility-UUIE value is a temporary that ends with this statement, so list is a separate
    // value, typed by the schema as its fastStart field for buildAudioNullOLCs to fill.
    asn1per::Value list =
        asn1per::Value::Of(asn1per::BuiltInSchema(), "H323-MESSAGES", "Facility-UUIE").Set("fastStart");
    if (!m_h245->buildAudioNullOLCs(list))
        return kSendFailed;
    return sendFacilityMsg(&list, nullptr, features);
}

// The payload is not put into the H.225 tree like the other fields but handed over with update,
// ahead of buildMessage.
int CH225Q931CallControl::sendInfoMsg(const uint8_t* payload, size_t length, bool isDltx)
{
    // The send lock from the start: the context lives under it.
    std::lock_guard<std::recursive_mutex> lock(m_sendLock);
    if (const int refused = sendableResult())
        return refused;
    asn1per::Value userInformation = SendUserInformation();
    Q931Msg message(m_q931Context.get(), userInformation, this);
    asn1per::Value& information = message.Pdu().Set("h323-message-body").Select("information");
    SendProtocolIdentifier(information);
    information.Set("callIdentifier").Set("guid").octets.assign(m_conferenceId, m_conferenceId + 16);
    message.update(payload, length, isDltx);
    if (!buildMessage(message, QX_Q931_SEND_INFORMATION))
        return kSendFailed;
    return buildAndSend(message, QX_Q931_SEND_INFORMATION);
}

// Takes a stream of TPKT packets and sends each body in an Information message, which gets a TPKT
// header of its own. A packet split over two calls is kept in m_dltxTpkt: 10 bytes of a 24-byte
// packet send nothing, the other 14 complete it. True means that the framing could be parsed, not
// that each send succeeded; that result is only logged.
bool CH225Q931CallControl::sendDLTXMessages(const uint8_t* bytes, size_t length)
{
    size_t offset = 0;
    while (offset < length) {
        const int consumed = m_dltxTpkt.Parse(bytes + offset, length - offset);
        if (consumed < 0) {
            m_dltxTpkt.clear();
            Utils::Log()->LogError(kSendCategory,
                                   "ERROR: Q931: processSCAPITPKTMessages: TPKTMessage::Parse returned error.\n");
            return false;
        }
        if (m_dltxTpkt.IsComplete()) {
            const int sent = sendInfoMsg(m_dltxTpkt.Body(), m_dltxTpkt.BodyLength(), true);
            m_dltxBytesSent += m_dltxTpkt.BodyLength();
            Utils::Log()->LogDebug(kSendCategory, "Q931: DLTX message sent (result %d), %d bytes in all.\n", sent,
                                   static_cast<int>(m_dltxBytesSent));
            m_dltxTpkt.clear();
        }
        offset += static_cast<size_t>(consumed);
    }
    return true;
}

// Makes one attempt: encode, generate the ICV, frame and write. Results other than kOk and kNoIcv
// go back to buildAndSend unsent, which is how it sees kRetry. As a template is given here, kNoIcv
// means that the session has no ICV processor, and the message goes out without an ICV.
int CH225Q931CallControl::SendQ931Msg(Q931Msg& message)
{
    std::shared_ptr<Utils::CTCPSocket> socket;
    {
        std::lock_guard<std::recursive_mutex> lock(m_socketLock);
        socket = m_socket;
    }
    if (socket == nullptr) {
        Utils::Log()->LogError(kSendCategory, "ERROR: SendQ931Msg h225 socket = 0. return\n");
        return H225Q931OutgoingMsg::kFailed;
    }
    std::lock_guard<std::recursive_mutex> lock(m_sendLock);
    uint8_t icvTemplate[CSignallingSecurity::kTemplateSize];
    CSignallingSecurity::Instance().GetTemplate(icvTemplate);
    H225Q931OutgoingMsg outgoing(m_q931Context.get(), message, SignallingSendContext());
    const int result = outgoing.Validate(m_session, icvTemplate);
    if (result != H225Q931OutgoingMsg::kOk && result != H225Q931OutgoingMsg::kNoIcv) {
        Utils::Log()->LogError(kSendCategory,
                               "ERROR: Q931 : SendQ931Msg H225Q931OutgoingMsg Validation failed, error=%d\n", result);
        return result;
    }
    const int sent = sendTPKTPacket(outgoing.Bytes(), outgoing.Length());
    return sent == static_cast<int>(outgoing.Length()) ? H225Q931OutgoingMsg::kOk : H225Q931OutgoingMsg::kFailed;
}

// Returns the number of body bytes written, without the 4-byte TPKT header. For a body of 100 the
// packet has 104 bytes; if Send fails after 54, the result is 50, which SendQ931Msg takes as a
// failure. A break within the header gives 0.
int CH225Q931CallControl::sendTPKTPacket(const uint8_t* bytes, size_t length)
{
    std::shared_ptr<Utils::CTCPSocket> socket;
    {
        // The lock covers only the copy. The shared pointer keeps the socket object alive if
        // m_socket is replaced meanwhile, and a slow send does not block the users of this lock.
        std::lock_guard<std::recursive_mutex> lock(m_socketLock);
        socket = m_socket;
    }
    // The header counts against the limit, so the largest body is kBufferSize less 4.
    if (socket == nullptr || length + 4 > H225Q931OutgoingMsg::kBufferSize)
        return 0;
    const std::vector<uint8_t> packet = TPKTMessage::Frame(bytes, length);
    size_t sent = 0;
    // Send may take only part of the data, so each pass goes on from where the last one stopped.
    while (sent < packet.size()) {
        const int n = socket->Send(packet.data() + sent, static_cast<int>(packet.size() - sent));
        if (n <= 0) {
            const int error = socket->GetLastError();
            Utils::Log()->LogError(kSendCategory,
                                   "ERROR: Q931: sendTPKTPacket: failed sending TPKT body. Socket error: %d. Error "
                                   "message= %s.\n",
                                   error, std::strerror(error));
            return sent > 4 ? static_cast<int>(sent - 4) : 0;
        }
        sent += static_cast<size_t>(n);
    }
    return static_cast<int>(length);
}

} // namespace H323
