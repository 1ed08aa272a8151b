// Admission with server-opened signalling: the ARQ sent to up to three
// addresses under one transaction, its resending, and the ACF and ARJ with
// the module check of the server's TTS generic data.
#include "manager/h323/ras/RASControl.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "manager/h323/FeatureDescriptors.h"
#include "manager/h323/GenericDataValue.h"
#include "manager/h323/gatekeeper/GKAgent.h"
#include "manager/h323/ras/IRASHost.h"
#include "manager/h323/ras/IRASObserver.h"
#include "manager/h323/ras/RASCoding.h"
#include "manager/h323/ras/RASMessages.h"

#include <functional>

namespace H323 {

namespace {

constexpr int kAdmissionCategory = Utils::LOG_CAT_SIGNAL;
constexpr int kAdmissionEvents = Utils::LOG_CAT_H323EVENTS;

Utils::CLogger* AdmissionLog()
{
    return Utils::Log();
}

// One row ties the name of a decoded reject reason to the code passed to AdmissionFailed and to
// the complete log line. The text is printed through "%s", so it is never read as a format string.
struct SArjReason {
    const char* name;
    int code;
    const char* text;
};

// The ARJ's reject reasons the station tells apart; any other is 63.
constexpr SArjReason kArjReasons[] = {
    {"undefinedReason", 63, "ERROR: RAS : ARJ reject reason: undefinedReason\n"},
    {"callerNotRegistered", 41, "ERROR: RAS : ARJ reject reason: Caller is not Registered"},
    {"invalidEndpointIdentifier", 63, "ERROR: RAS : ARJ reject reason: invalid Endpoint Identifier\n"},
    {"resourceUnavailable", 5, "ERROR: RAS : ARJ reject reason: Resource unavailable\n"},
    {"exceedsCallCapacity", 63, "ERROR: RAS : ARJ reject reason: exceedsCallCapacity\n"},
    {"genericDataReason", 63, "ERROR: RAS : ARJ reject reason: genericDataReason\n"},
};

// The ARJ's optional fields other than its generic data.
constexpr const char* kArjOtherOptionals[] = {"nonStandardData", "altGKInfo",          "tokens",
                                              "cryptoTokens",    "callSignalAddress",  "integrityCheckValue",
                                              "serviceControl",  "featureSet",         "assignedGatekeeper"};

// Takes the address in network byte order, as m_admissionAddresses holds it, and widens the dotted
// text because CGKAddress keeps its address text as a wide string.
Utils::CStringW AdmissionAddressText(uint32_t networkOrder)
{
    return Utils::NarrowToWide(DottedText(networkOrder).c_str());
}

} // namespace

// Walks the generic data until the first element with the TTS identifier, and that element alone
// decides the result. moduleId is written only when true is returned, so callers must not use it
// after false. An empty list returns false.
bool CRASControl::ParseTTSGenericData(const asn1per::Value& genericData, uint32_t& moduleId)
{
    AdmissionLog()->LogDebug(kAdmissionCategory, "CRASComm::parseGenericData\n");
    for (const asn1per::Value& element : genericData.items) {
        GenericData data;
        // An element that does not convert is skipped rather than ending the search, so a usable
        // TTS element behind it is still found.
        if (!GenericDataFromValue(element, data))
            continue;
        if (!IsTTSIdentifier(data.id)) {
            AdmissionLog()->LogDebug(kAdmissionCategory, "CRASControl: Non-TTS genericData\n");
            continue;
        }
        AdmissionLog()->LogDebug(kAdmissionCategory, "CRASControl: found TTS generic data\n");
        AdmissionLog()->LogDebug(kAdmissionCategory, "CRASControl: processing TTS parameters\n");
        TTSParameters parameters;
        if (ReadTTSParameters(data, parameters)) {
            moduleId = parameters.moduleId;
            return true;
        }
        // A TTS element without readable parameters ends the search here; later elements are not
        // tried.
        AdmissionLog()->LogDebug(kAdmissionCategory, "CRASControl: no moduleID in genericDatta\n");
        return false;
    }
    return false;
}

// Builds one ARQ and sends that same message to each non-zero address, so all copies share a
// sequence number and one transaction. The addresses are stored in m_admissionAddresses because
// ResendARQ takes no addresses and reads them from there. False means that nothing is left pending
// from this call.
bool CRASControl::sendARQ(uint32_t address1, uint32_t address2, uint32_t address3)
{
    m_kaRrqSent = true;
    AdmissionLog()->LogInfo(kAdmissionCategory, "RAS : sendARQ");
    if (!initializeRASSocket()) {
        AdmissionLog()->LogError(kAdmissionCategory,
                                 "ERROR:startRegistration RAS : Failed to initialize RAS socket.\n");
        return false;
    }
    // An ARQ may start from TCP wait, from the registered state, or while an earlier ARQ is still
    // out; in any other state the call stops before the stored addresses change.
    const int state = getState();
    if (state != eRASCS_ARQ_SENT && state != eRASCS_TCP_WAIT && state != eRASCS_REGISTERED)
        return false;
    // cancelActiveOperations clears this flag, so no ARQ goes out after a cancelled or failed
    // registration until it is set again, as handleACF does before it asks for the next admission.
    if (!m_arqCondition) {
        AdmissionLog()->LogInfo(kAdmissionCategory,
                                "Returning from SendARQ: CH323Controller::m_bARQcondition == false\n");
        return false;
    }
    m_admissionAddresses[0] = address1;
    m_admissionAddresses[1] = address2;
    m_admissionAddresses[2] = address3;
    CGKAgent* agent = m_host->GatekeeperAgent();
    // Without a gatekeeper agent the ARQ is built with a virtual address of 0.
    const uint32_t virtualAddress = agent != nullptr ? agent->GetCurrentAddress().virtualAddress : 0;
    auto arq = std::make_unique<ras::ARQMsg>(m_rasContext);
    const int built = arq->Build(m_requestSequenceNumber, m_session.get(),
                                 m_haveGcfGatekeeperId ? &m_gcfGatekeeperId : nullptr, virtualAddress);
    // These two build results are reported as a failed discovery under the same code, which also
    // puts the state back to idle. Other non-zero results only return false and leave the state
    // alone.
    if (built == 31 || built == 62) {
        stopTransactionTimer();
        discoveryFailed(built);
        return false;
    }
    if (built != 0) {
        AdmissionLog()->LogError(kAdmissionCategory, "ERROR: RAS : Unknown error building ARQ.\n");
        return false;
    }
    // The number is kept apart from the message pointer because the ACF is matched by number, and
    // processIncomingMsg may release the request, which clears m_storedARQ, before processACF
    // runs.
    m_storedARQSequenceNumber = arq->SequenceNumber();
    m_storedARQ = &arq->Message();
    // The reference is taken before ownership moves to m_requests. Moving the unique_ptr does not
    // move the ARQ itself, so both this reference and m_storedARQ stay valid.
    ras::ARQMsg& message = *arq;
    keepRequest(std::move(arq));
    if (!sendToAdmissionAddresses([&] { return sendWithRebuilds(message); })) {
        // The transaction is cancelled first, which can release the kept message; m_storedARQ is
        // then cleared in either case so that it cannot point to a destroyed ARQ.
        cancelRASRequest();
        m_storedARQ = nullptr;
        return false;
    }
    AdmissionLog()->LogInfo(kAdmissionEvents, L"H.323 ARQ message sent to %s\n",
                            m_currentGatekeeper.addressText.GetString());
    return true;
}

// Called from timerExpired when the stack asks for a retransmission. It sends the message already
// built to the addresses of the last sendARQ, without building a new one or taking a new sequence
// number.
bool CRASControl::ResendARQ(asn1per::Value& arq)
{
    if (!m_arqCondition) {
        AdmissionLog()->LogInfo(kAdmissionCategory,
                                "Returning from ResendARQ: CH323Controller::m_bARQcondition == false\n");
        return false;
    }
    return sendToAdmissionAddresses([&] { return sendRASMsg(arq); });
}

// Points m_currentGatekeeper at each address in turn, because the send callbacks take no address
// argument. A zero marks an unused slot: with {A, 0, C} the callback runs twice, for A and for C.
bool CRASControl::sendToAdmissionAddresses(const std::function<int()>& send)
{
    const CGKAddress saved = m_currentGatekeeper;
    for (uint32_t address : m_admissionAddresses) {
        if (address == 0)
            continue;
        m_currentGatekeeper.addressText = AdmissionAddressText(address);
        m_currentGatekeeper.ipAddress = address;
        const int sent = send();
        // Restored before the result is looked at, so the early return below cannot leave the
        // station pointing at an admission address instead of its own server.
        m_currentGatekeeper = saved;
        // Results 0 and 2 both count as sent, matching a message built with or without its
        // integrity value. A result of -1 leaves the state as it is and goes on to the next
        // address, while any other result gives up on the remaining ones.
        if (sent == 0 || sent == 2)
            setState(eRASCS_ARQ_SENT);
        else if (sent != -1)
            return false;
    }
    return true;
}

// Filters an ACF before handleACF acts on it: it must carry the number of the last ARQ, and the
// state must be within the registered range but not yet eRASCS_ACF_DONE.
void CRASControl::processACF(const ras::RASIncomingMsg& message, const CGKAddress& source)
{
    AdmissionLog()->LogInfo(kAdmissionCategory, "RAS : processACF(). ACF: msg received\n");
    m_kaRrqSent = false;
    if (message.Result().sequenceNumber != m_storedARQSequenceNumber) {
        AdmissionLog()->LogInfo(kAdmissionCategory, "ACF ignored: bad seq number%d\n",
                                int(message.Result().sequenceNumber));
        return;
    }
    const int state = getState();
    if (state == eRASCS_UREG_DONE) {
        AdmissionLog()->LogInfo(kAdmissionCategory, "ACF ignored: bad registration state(eRASCS_UREG_DONE)");
        return;
    }
    // One ARQ may go to three servers, so several ACFs with the same number can arrive. The first
    // one moves the state to eRASCS_ACF_DONE and the others stop here.
    if (state == eRASCS_ACF_DONE) {
        AdmissionLog()->LogInfo(kAdmissionCategory, "ACF ignored: no more ACFs(eRASCS_ACF_DONE)");
        return;
    }
    if (state >= eRASCS_REGISTERED && state <= STATE_ARE_UTHERE)
        handleACF(message.Body(), source);
    AdmissionLog()->LogInfo(kAdmissionEvents, L"H.323 ACF message received from %s",
                            source.addressText.GetString());
}

// Decides whether the admitting server belongs to the module the station has stored. With a stored
// ID of 5, an ACF carrying 5 completes the admission, while one carrying 7 makes the station
// unregister from the sender and look for the next server.
void CRASControl::handleACF(const asn1per::Value& acf, const CGKAddress& source)
{
    // Set before anything else, so that further ACFs and late ARJs for this ARQ are ignored
    // whatever the checks below find.
    setState(eRASCS_ACF_DONE);
    if (acf.At("callModel").Chosen() != "gatekeeperRouted")
        AdmissionLog()->LogInfo(kAdmissionCategory, "ACF: call Model mismatch\n");
    const asn1per::Value& destination = acf.At("destCallSignalAddress");
    if (destination.Chosen() == "ipAddress") {
        const asn1per::Value& v4 = destination.Alternative();
        const std::vector<uint8_t>& ip = v4.At("ip").octets;
        // The log call indexes four octets, so an address of another length is passed over.
        if (ip.size() == 4)
            AdmissionLog()->LogInfo(kAdmissionCategory,
                                    "ACF destCallSignalAddress: port = %d, address = %d.%d.%d.%d\n",
                                    int(v4.At("port").number), ip[0], ip[1], ip[2], ip[3]);
    } else if (destination.Chosen() == "ip6Address") {
        AdmissionLog()->LogInfo(kAdmissionCategory, "ACF: ipv6 destCallSignalAddress rcvd\n");
        return;
    }
    AdmissionLog()->LogInfo(kAdmissionCategory, "Stored module ID: %d\n", int(m_moduleId));
    if (!acf.Has("genericData")) {
        AdmissionLog()->LogInfo(kAdmissionCategory, "ACF--> contains no genericData\n");
        return;
    }
    AdmissionLog()->LogInfo(kAdmissionCategory, "ACF: genericData present\n");
    uint32_t moduleId = 0;
    if (!ParseTTSGenericData(acf.At("genericData"), moduleId)) {
        AdmissionLog()->LogInfo(kAdmissionCategory, "ACF--> contains no module ID\n");
        return;
    }
    if (moduleId == m_moduleId) {
        AdmissionLog()->LogInfo(kAdmissionCategory, "--> ACF: with Matching ModuleID\n");
        m_observer->AdmissionDone(false);
        return;
    }
    AdmissionLog()->LogInfo(kAdmissionCategory, "ACF not matching module ID, Unregistering\n");
    // The URQ goes to the ACF's sender, not to m_currentGatekeeper, which still names the
    // station's own server.
    sendURQTo(source);
    // The station stays registered with its own server: the URQ left it at
    // the foreign one, and the next ARQ goes out from TCP wait.
    setState(eRASCS_TCP_WAIT);
    m_observer->RestartPrimaryServerSearch();
    // Must be true before NextAdmission, since sendARQ refuses to send while it is false.
    m_arqCondition = true;
    m_observer->NextAdmission();
}

// Turns a rejection into one AdmissionFailed call with a code and a flag for a foreign module. It
// ignores ARJs that come after an accepted ACF or after unregistration.
void CRASControl::processARJ(const ras::RASIncomingMsg& message, const CGKAddress& source)
{
    AdmissionLog()->LogInfo(kAdmissionCategory, "RAS : processARJ(). ARJ: msg received\n");
    const int state = getState();
    if (state == eRASCS_ACF_DONE) {
        AdmissionLog()->LogInfo(kAdmissionCategory, "ARJ ignored: we received ACF\n");
        return;
    }
    if (state == eRASCS_UREG_DONE) {
        AdmissionLog()->LogInfo(kAdmissionCategory, "ARJ ignored: we are unregistered");
        return;
    }
    if (message.Result().sequenceNumber != m_storedARQSequenceNumber)
        AdmissionLog()->LogInfo(kAdmissionCategory, "Not the desired ARJ sequence number:%d\n",
                                int(message.Result().sequenceNumber));
    m_kaRrqSent = false;
    stopKeepAliveTimer();
    // Leaves the waiting state so that a further sendARQ is accepted; other states are kept.
    if (state == eRASCS_ARQ_SENT)
        setState(eRASCS_TCP_WAIT);
    const asn1per::Value& arj = message.Body();
    const asn1per::Value& reason = arj.At("rejectReason");
    AdmissionLog()->LogInfo(kAdmissionCategory, "ARJ reject reason: %d ", int(reason.number + 1));
    // 63 stands unless the table knows the reason. For example, "resourceUnavailable" gives 5, and
    // a name missing from the table gives 63 with no error line.
    int code = 63;
    for (const SArjReason& known : kArjReasons)
        if (reason.Chosen() == known.name) {
            code = known.code;
            AdmissionLog()->LogError(kAdmissionCategory, "%s", known.text);
        }
    bool noMatch = false;
    // The module is compared only when generic data is the sole optional field. An ARJ with
    // genericData and tokens therefore takes the else branch, and noMatch stays false.
    bool onlyGenericData = arj.Has("genericData");
    for (const char* other : kArjOtherOptionals)
        onlyGenericData = onlyGenericData && !arj.Has(other);
    if (onlyGenericData) {
        uint32_t moduleId = 0;
        if (!ParseTTSGenericData(arj.At("genericData"), moduleId))
            AdmissionLog()->LogInfo(kAdmissionCategory, "ARJ--> contains no module ID\n");
        else if (moduleId != m_moduleId)
            noMatch = true;
        else
            AdmissionLog()->LogInfo(kAdmissionCategory, "--> ARJ: ModuleID match\n");
    } else {
        AdmissionLog()->LogInfo(kAdmissionCategory, "ARJ--> contains no genericData\n");
    }
    m_observer->AdmissionFailed(noMatch, code);
    AdmissionLog()->LogInfo(kAdmissionEvents, L"H.323 ARJ message received from %s",
                            source.addressText.GetString());
}

} // namespace H323
