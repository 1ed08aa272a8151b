// Information messages on the channel: the call server's station-control
// messages, in clear or encrypted, and its non-standard data requests
// (remote ping and trace route, login information updates) with the
// station's answers.
#include "manager/h323/callsignal/H225Q931CallControl.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/callsignal/H225Q931Messages.h"
#include "manager/h323/callsignal/Q931Msg.h"
#include "manager/h323/callsignal/SignallingIdentifiers.h"
#include "manager/h323/callsignal/SignallingLog.h"
#include "manager/h323/nsd/NsdMessage.h"
#include "manager/h323/security/CryptoSession.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace H323 {

namespace {

constexpr int kInfoCategory = Utils::LOG_CAT_SIGNAL;
// Message kinds as CNsdMessage::Kind() reports them. 18 and 19 are encrypted envelopes: 18 holds a
// DLTX message, 19 another non-standard message, which may be one of the four kinds above.
constexpr int kNsdPingRequest = 7;
constexpr int kNsdTraceRequest = 8;
constexpr int kNsdLoginInfoUpdate = 11;
constexpr int kNsdTraceCancel = 16;
constexpr int kNsdPrivateControl = 18;
constexpr int kNsdPrivateNsdm = 19;

// The title is used as the format string and receives the length, so it needs exactly one %d.
void InfoHexDump(const char* title, const uint8_t* bytes, size_t length, size_t perLine)
{
    Utils::Log()->LogDebug(kInfoCategory, title, static_cast<int>(length));
    LogHexLines(bytes, length, perLine, false);
}

// Ten-millisecond units clamped to 1..255.
int64_t InfoTens(int milliseconds)
{
    // Integer division drops the remainder: 47 ms gives 4, 4 ms gives 0 and is raised to 1, and
    // 2,550 ms or more gives 255.
    return std::clamp(milliseconds / 10, 1, 255);
}

// The address is held in network order, so its bytes in memory are already in transmission order
// and are copied without swapping.
void InfoIpv4Target(asn1per::Value& target, uint32_t address)
{
    asn1per::Value& ipv4 = target.Select("ipv4");
    ipv4.Set("value").number = 4;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&address);
    ipv4.Set("address").octets.assign(bytes, bytes + 4);
}

// The request's IPv4 address (network order), false for another kind.
bool InfoTargetAddress(const asn1per::Value& target, uint32_t& address)
{
    // The length test protects the four-byte copy below. On false the address is left untouched,
    // which is why callers preset it to 0.
    if (target.Chosen() != "ipv4" || target.Alternative().At("address").octets.size() != 4)
        return false;
    std::memcpy(&address, target.Alternative().At("address").octets.data(), 4);
    return true;
}

} // namespace

// Walks the non-standard elements in order. DLTX elements are handed on and the walk continues;
// the first other element that counts as handled ends it and supplies the return value. A message
// without such elements is accepted as it is.
int CH225Q931CallControl::processInfoMsg(const H225Q931IncomingMsg& message)
{
    const asn1per::Value& pdu = message.Pdu();
    if (!pdu.Has("h323-message-body")) {
        Utils::Log()->LogError(kInfoCategory, "ERROR: Q931: processInfoMsg: Info msg has no uuie\n");
        return kSendFailed;
    }
    const int state = getCallState();
    if (state != kU3OutgoingProceeding && state != kU10Active) {
        Utils::Log()->LogError(kInfoCategory, "ERROR: Q931: processInfoMsg: Got Info in invalid state.\n");
        return kSendFailed;
    }
    if (!pdu.Has("nonStandardControl"))
        return kSendOk;
    const std::vector<asn1per::Value>& elements = pdu.At("nonStandardControl").items;
    for (size_t i = 0; i < elements.size(); ++i) {
        const asn1per::Value& id = elements[i].At("nonStandardIdentifier");
        if (id.Chosen() != "object") {
            Utils::Log()->LogInfo(kInfoCategory,
                                  "Q931: processInfoMsg: QxSeqOfNonStandardParameter[%d] does not have object chosen. "
                                  "Skipping it...\n",
                                  static_cast<int>(i));
            continue;
        }
        const std::vector<uint32_t>& arcs = id.Alternative().arcs;
        if (SameIdentifier(arcs, kDltxIdentifier)) {
            // In a key-exchange session DLTX has to arrive inside an encrypted envelope (kind 18).
            // A clear one is dropped, but the remaining elements are still examined.
            if (IsEKESession(currentSession())) {
                Utils::Log()->LogError(kInfoCategory,
                                       "Unexpected DLTX OID - received unencrypted DLTX in DHEKE profile\n");
                continue;
            }
            const std::vector<uint8_t>& data = elements[i].At("data").octets;
            processDLTXMessage(data.data(), data.size());
            continue;
        }
        if (SameIdentifier(arcs, kSignallingNsdIdentifier)) {
            bool handled = false;
            const int result = processNsdElement(elements[i], handled);
            // An unknown kind leaves handled false and the walk goes on. An element that cannot be
            // decoded does count as handled, so the message ends with kSendFailed.
            if (handled)
                return result;
        }
    }
    return kSendOk;
}

int CH225Q931CallControl::processNsdElement(const asn1per::Value& element, bool& handled)
{
    CNsdMessage nsd;
    nsd.Accept(element);
    if (nsd.ProcIncomingMessage() != 0) {
        Utils::Log()->LogError(kInfoCategory, "Error processing NSDMessage\n");
        handled = true;
        return kSendFailed;
    }
    return dispatchNsd(nsd.Message(), nsd.Kind(), handled);
}

// Shared by clear elements and by the decrypted content of kind 19. It presets handled to true,
// and only the default branch takes that back.
int CH225Q931CallControl::dispatchNsd(const asn1per::Value& message, uint16_t kind, bool& handled)
{
    handled = true;
    switch (kind) {
    case kNsdPingRequest:
        return processPingRequest(message.Alternative());
    case kNsdTraceRequest:
        return processTracerouteRequest(message.Alternative());
    case kNsdLoginInfoUpdate:
        return processLoginInfoUpdate(message.Alternative());
    case kNsdTraceCancel:
        return processTracerouteCancelRequest();
    case kNsdPrivateControl:
    case kNsdPrivateNsdm:
        return ProcessEncryptedMessage(message.Alternative(), kind);
    default:
        handled = false;
        Utils::Log()->LogError(kInfoCategory,
                               "ERROR: Q931: processInfoMsg:  Unknown non-standard message received. Ignoring it...\n");
        return kSendOk;
    }
}

int CH225Q931CallControl::processDLTXMessage(const uint8_t* bytes, size_t length)
{
    InfoHexDump("Q931: DLTX Message received from server (length= %d):\n\n", bytes, length, 30);
    // Without a processor the message is only logged. The bytes belong to the caller and may be a
    // local buffer that is gone after the return, so a processor that needs them later must copy
    // them.
    if (m_dltx != nullptr)
        m_dltx->DLTXReceived(bytes, static_cast<int>(length));
    return kSendOk;
}

// Decrypts the envelope with the session's cipher and routes the clear text by kind: 18 goes
// straight to the DLTX processor, 19 is decoded as a non-standard message and dispatched again.
int CH225Q931CallControl::ProcessEncryptedMessage(const asn1per::Value& message, uint16_t kind)
{
    const asn1per::Value& messages = message.At("messages");
    const std::vector<uint8_t>& iv = messages.At("first").octets;
    std::vector<uint8_t> data = messages.At("second").octets;
    InfoHexDump("Q931: encrypted message (length= %d):\n", data.data(), data.size(), 20);
    ICryptoSession* session = currentSession();
    AESEncrypter* cipher = session != nullptr ? session->GetEncrypter() : nullptr;
    // A missing session or cipher is reported the same way as missing data. The IV needs at least
    // 12 octets because the copy below reads exactly that many.
    if (!message.Has("messages") || data.empty() || iv.size() < 12 || cipher == nullptr) {
        Utils::Log()->LogError(kInfoCategory,
                               "Error: Q931: processInfoMsg: Message does not contain initVect or message\n");
        return kSendFailed;
    }
    // The cipher takes a 16-octet block: the first 12 octets come from the message and the last
    // four stay zero. Any further octets received in the IV are ignored.
    uint8_t ivBlock[16] = {};
    std::memcpy(ivBlock, iv.data(), 12);
    std::vector<uint8_t> plain(data.size());
    // The encrypting operation also serves to decrypt here. Its output has the length of its
    // input, so the buffer is sized from the data and no padding is removed.
    cipher->EncryptWithIV(data.data(), static_cast<int>(data.size()), ivBlock, plain.data());
    if (kind == kNsdPrivateControl)
        return processDLTXMessage(plain.data(), plain.size());
    CNsdMessage nsd;
    // The message object works on this buffer by pointer, so plain must outlive it.
    nsd.AttachToData(&plain);
    if (nsd.ProcIncomingMessage() != 0) {
        Utils::Log()->LogError(kInfoCategory, "Error processing NSDMessage\n");
        return kSendFailed;
    }
    const uint16_t inner = nsd.Kind();
    // Only the four plain requests are let through. An envelope inside an envelope is ignored with
    // kSendOk, which limits the recursion through dispatchNsd to one level.
    if (inner != kNsdPingRequest && inner != kNsdTraceRequest && inner != kNsdLoginInfoUpdate &&
        inner != kNsdTraceCancel) {
        Utils::Log()->LogError(kInfoCategory,
                               "ERROR: Q931: processInfoMsg:  Unknown non-standard message received. Ignoring it...\n");
        return kSendOk;
    }
    bool handled = false;
    return dispatchNsd(nsd.Message(), inner, handled);
}

// Passes each known kind of update to the controller; another kind is only logged and still
// returns kSendOk.
int CH225Q931CallControl::processLoginInfoUpdate(const asn1per::Value& update)
{
    const std::string_view kind = update.Chosen();
    Utils::Log()->LogInfo(kInfoCategory, "Q931: login information update of kind %d received\n",
                          static_cast<int>(update.number) + 1);
    if (kind == "qosParameters")
        m_controller->ReceivedQoSInfo(update.Alternative());
    else if (kind == "alternateGatekeepers")
        m_controller->ReceivedGatekeeperList(update.Alternative());
    else if (kind == "data")
        m_controller->ReceivedSignalingRecoveryParameter(update.Alternative().octets);
    return kSendOk;
}

// Only starts the ping; the outcome is reported later through processPingResult.
int CH225Q931CallControl::processPingRequest(const asn1per::Value& request)
{
    uint32_t address = 0;
    if (!InfoTargetAddress(request.At("target"), address) || m_pinger == nullptr) {
        Utils::Log()->LogError(kInfoCategory,
                               "ERROR: Q931: CH225Q931CallControl::processPingRequest: Only IP address type is allowed "
                               "in the ping request.\n");
        // The server gets an answer even to a request that cannot be carried out, built from a
        // default result. The return value 1 is none of the SendResult codes.
        processPingResult(SPingResult{});
        return 1;
    }
    m_pinger->StartPing(address, static_cast<uint16_t>(request.At("first").number),
                        static_cast<uint16_t>(request.At("second").number));
    return kSendOk;
}

int CH225Q931CallControl::processTracerouteRequest(const asn1per::Value& target)
{
    uint32_t address = 0;
    if (!InfoTargetAddress(target, address) || m_pinger == nullptr) {
        Utils::Log()->LogError(kInfoCategory,
                               "ERROR: Q931: CH225Q931CallControl::processTracerouteRequest: Only IP address type is "
                               "allowed in the trace route request.\n");
        // As with the ping, a refused request is answered with a default result.
        processTraceRouteResult(SHopResult{});
        return 1;
    }
    m_pinger->StartTraceRoute(address);
    return kSendOk;
}

int CH225Q931CallControl::processTracerouteCancelRequest()
{
    if (m_pinger != nullptr)
        m_pinger->CancelTraceRoute();
    return kSendOk;
}

// Encodes under the send lock, releases it and then sends the bytes as non-DLTX information. Both
// error texts are used as format strings, so they must not contain conversions. Failures are
// logged and not reported to the caller.
void CH225Q931CallControl::sendNsdResponse(asn1per::Value&& message, const char* buildError, const char* sendError)
{
    std::vector<uint8_t> data;
    {
        // The NSD coder is shared: encoded under the send lock.
        std::lock_guard<std::recursive_mutex> lock(m_sendLock);
        CNsdMessage nsd;
        nsd.Message() = std::move(message);
        // Here the attached vector receives the encoding, whereas for a decrypted message it is
        // the input. It is declared outside the locked block because the send below still needs
        // it.
        nsd.AttachToData(&data);
        if (nsd.Encode() != 0) {
            Utils::Log()->LogError(kInfoCategory, buildError);
            return;
        }
    }
    if (sendInfoMsg(data.data(), data.size(), false) != kSendOk)
        Utils::Log()->LogError(kInfoCategory, sendError);
}

void CH225Q931CallControl::processPingResult(const SPingResult& result)
{
    CNsdMessage nsd;
    asn1per::Value& response = nsd.Message().Select("remotePingResponse");
    // Maps the pinger's result to the response's status: -1 becomes 1, 0 becomes 2 and any other
    // value 3.
    response.Set("status").number = result.result == -1 ? 1 : result.result == 0 ? 2 : 3;
    InfoIpv4Target(response.Set("target"), result.destination);
    // Counts are limited to 0..255, so 300 echoes sent are reported as 255.
    response.Set("sent").number = std::clamp(result.sent, 0, 255);
    response.Set("received").number = std::clamp(result.received, 0, 255);
    response.Set("minimum").number = InfoTens(result.minimum);
    response.Set("maximum").number = InfoTens(result.maximum);
    response.Set("average").number = InfoTens(result.average);
    sendNsdResponse(std::move(nsd.Message()), "ERROR: Q931: Failed to build the ping response.\n",
                    "ERROR: Q931: Failed to build and send the INFO message carrying remote ping response.\n");
}

// Builds the response for one hop result. Only status 3 carries a hop record; with 1 or 2 the
// response consists of the status alone.
void CH225Q931CallControl::processTraceRouteResult(const SHopResult& hop)
{
    CNsdMessage nsd;
    asn1per::Value& response = nsd.Message().Select("remoteTracerouteResponse");
    const int status = hop.result == -1 ? 1 : hop.result == 0 ? 2 : 3;
    response.Set("status").number = status;
    if (status == 3) {
        asn1per::Value& record = response.Set("hop");
        record.Set("number").number = std::clamp(hop.hop, 1, 255);
        // Address 0 means that no host is known for the hop: the record then gets reached value 3
        // and neither target nor times.
        if (hop.address != 0) {
            record.Set("reached").number = hop.reached ? 1 : 2;
            InfoIpv4Target(record.Set("target"), hop.address);
            asn1per::Value& times = record.Set("times");
            // A time of 0 is sent as 1, while -1 and -2 pass unchanged. Beyond the limits, -5
            // becomes -2 and 70,000 becomes 65,535.
            for (int time : hop.times)
                times.Append().number = std::clamp(time == 0 ? 1 : time, -2, 65535);
        } else {
            record.Set("reached").number = 3;
        }
    }
    sendNsdResponse(std::move(nsd.Message()), "ERROR: Q931: Failed to build the trace route response.\n",
                    "ERROR: Q931: Failed to build and send the INFO message carrying remote trace route response.\n");
}

} // namespace H323
