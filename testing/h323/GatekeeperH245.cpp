/*
 * Plays the far end of H.245 over Facility messages, both answering the station and speaking
 * first. The constructor hooks OnFacility to incoming Facilities; it decodes each tunnelled
 * message for Answer, passes each fastStart element to AnswerStructure, and sends the collected
 * replies back through the same peer. SendCapabilitySet and SendLCIndication send unprompted,
 * while VideoProposal just builds a list for the caller to send. m_lock guards the accept settings
 * and the three records, and is held for short copies, not while encoding or sending.
 */
#include "testing/h323/GatekeeperH245.h"

#include "asn1per/World.h"
#include "signal/dorvanix/QxQ931.h"

namespace TestPeers {

namespace {

constexpr const char* kGhModule = "MULTIMEDIA-SYSTEM-CONTROL";
constexpr int64_t kGhStationChannel = 40;

asn1per::Value GhMessage()
{
    return asn1per::Value::Of(asn1per::BuiltInSchema(), kGhModule, "MultimediaSystemControlMessage");
}

std::vector<uint8_t> GhEncode(const asn1per::Value& value)
{
    asn1per::World world;
    std::vector<uint8_t> octets;
    world.Encode(value, octets);
    return octets;
}

void GhSetAddress(asn1per::Value& address, uint16_t port)
{
    asn1per::Value& ip = address.Select("unicastAddress").Select("iPAddress");
    ip.Set("network").octets = {127, 0, 0, 1};
    ip.Set("tsapIdentifier").number = port;
}

} // namespace

CGatekeeperH245::CGatekeeperH245(CGatekeeperCallSignalling& signalling) : m_signalling(signalling)
{
    // The callback keeps a bare this, so the object must outlive Facility delivery by the
    // signalling side.
    m_signalling.OnEach(QX_Q931_FACILITY,
                        [this](CGatekeeperCallSignalling& peer, const CGatekeeperCallSignalling::SMessage& message) {
                            OnFacility(peer, message);
                        });
}

void CGatekeeperH245::AcceptVideo(bool accept, uint16_t rtpPort)
{
    // Both values change under one lock, so AnswerStructure can't pair a new verdict with an old
    // port.
    std::lock_guard<std::mutex> lock(m_lock);
    m_accept = accept;
    m_rtpPort = rtpPort;
}

bool CGatekeeperH245::SendCapabilitySet()
{
    asn1per::Value message = GhMessage();
    asn1per::Value& set = message.Select("request").Select("terminalCapabilitySet");
    set.Set("sequenceNumber").number = 1;
    set.Set("protocolIdentifier").arcs = {0, 0, 8, 245, 0, 3};
    asn1per::Value& entry = set.Set("capabilityTable").Append();
    entry.Set("capabilityTableEntryNumber").number = 1;
    asn1per::Value& h263 = entry.Set("capability").Select("receiveVideoCapability").Select("h263VideoCapability");
    h263.Set("qcifMPI").number = 1;
    h263.Set("maxBitRate").number = 3840;
    asn1per::Value& descriptor = set.Set("capabilityDescriptors").Append();
    descriptor.Set("capabilityDescriptorNumber").number = 1;
    // The outer Append adds a set of alternatives, the inner one a member of it: table entry 1,
    // the number given to the H.263 entry above. The two must agree, or the descriptor points at
    // no capability.
    descriptor.Set("simultaneousCapabilities").Append().Append().number = 1;
    asn1per::Value& h2250 = set.Set("multiplexCapability").Select("h2250Capability");
    h2250.Set("maximumAudioDelayJitter").number = 48;
    h2250.Set("mediaPacketizationCapability")
        .Set("rtpPayloadType")
        .Append()
        .Set("payloadDescriptor")
        .Select("rfc-number")
        .number = 2190;
    // The callback could fill in the Facility body; it adds nothing here, as the message travels
    // in the list of tunnelled octets.
    return m_signalling.SendFacility([](asn1per::Value&) {}, {GhEncode(message)});
}

bool CGatekeeperH245::SendLCIndication(uint16_t channel, bool active)
{
    asn1per::Value message = GhMessage();
    asn1per::Value& indication = message.Select("indication").Select("miscellaneousIndication");
    indication.Set("logicalChannelNumber").number = channel;
    indication.Set("type").Select(active ? "logicalChannelActive" : "logicalChannelInactive");
    return m_signalling.SendFacility([](asn1per::Value&) {}, {GhEncode(message)});
}

void CGatekeeperH245::OnFacility(CGatekeeperCallSignalling& peer, const CGatekeeperCallSignalling::SMessage& message)
{
    asn1per::World world;
    const asn1per::TypeInfo* type = world.Pdu(kGhModule, "MultimediaSystemControlMessage");
    std::vector<std::vector<uint8_t>> answers;
    if (message.Pdu().Has("h245Control")) {
        for (const asn1per::Value& tunnelled : message.Pdu().At("h245Control").items) {
            asn1per::Value decoded;
            size_t length = tunnelled.octets.size();
            // An undecodable message is dropped before it is recorded, and the ones after it are
            // still handled.
            if (world.Decode(*type, tunnelled.octets.data(), length, decoded) != 0)
                continue;
            {
                // This scope ends before Answer, which takes the same non-recursive mutex; holding
                // it across the call would deadlock.
                std::lock_guard<std::mutex> lock(m_lock);
                m_messages.push_back(tunnelled.octets);
            }
            Answer(decoded, answers);
        }
    }
    // One Facility carries the replies to all tunnelled messages of the incoming one, and none
    // goes out when there is nothing to answer. fastStart replies follow in a Facility of their
    // own.
    if (!answers.empty())
        peer.SendFacility([](asn1per::Value&) {}, answers);
    if (!message.BodyValue().Has("fastStart"))
        return;
    std::vector<std::vector<uint8_t>> structures;
    for (const asn1per::Value& element : message.BodyValue().At("fastStart").items)
        AnswerStructure(element.octets, structures);
    if (!structures.empty())
        peer.SendFacility([&structures](asn1per::Value& facility) {
            asn1per::Value& list = facility.Set("fastStart");
            for (const std::vector<uint8_t>& structure : structures)
                list.Append().octets = structure;
        });
}

void CGatekeeperH245::Answer(const asn1per::Value& message, std::vector<std::vector<uint8_t>>& answers)
{
    // A message is two nested choices, so its fields sit two Alternative() steps down: "request",
    // then "terminalCapabilitySet", then the body.
    const std::string kind(message.Chosen());
    const std::string alternative(message.Alternative().Chosen());
    const asn1per::Value& body = message.Alternative().Alternative();
    std::string seen = kind + " " + alternative;
    if (alternative == "miscellaneousIndication")
        seen +=
            " " + std::string(body.At("type").Chosen()) + " " + std::to_string(body.At("logicalChannelNumber").number);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_seen.push_back(seen);
    }
    asn1per::Value answer = GhMessage();
    if (alternative == "terminalCapabilitySet") {
        answer.Select("response").Select("terminalCapabilitySetAck").Set("sequenceNumber").number =
            body.At("sequenceNumber").number;
    } else if (alternative == "masterSlaveDetermination") {
        answer.Select("response").Select("masterSlaveDeterminationAck").Set("decision").Select("slave");
    } else {
        return;
    }
    answers.push_back(GhEncode(answer));
}

bool CGatekeeperH245::AnswerStructure(const std::vector<uint8_t>& element, std::vector<std::vector<uint8_t>>& answers)
{
    asn1per::World world;
    asn1per::Value olc;
    size_t length = element.size();
    if (world.Decode(*world.Pdu(kGhModule, "OpenLogicalChannel"), element.data(), length, olc) != 0)
        return false;
    const int64_t channel = olc.At("forwardLogicalChannelNumber").number;
    asn1per::Value& parameters = olc.Set("forwardLogicalChannelParameters");
    const std::string dataType(parameters.At("dataType").Chosen());
    bool accept = false;
    uint16_t port = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Recorded before the channel test below, so Seen and Structures also hold elements that
        // get no answer, such as audio.
        m_seen.push_back("fastStart " + std::to_string(channel) + " " + dataType);
        m_structures.push_back(element);
        accept = m_accept;
        port = m_rtpPort;
    }
    // Only the station's own channel is proposed: its answers to the
    // gatekeeper's proposals are not answered again.
    if (dataType != "videoData" || channel != kGhStationChannel)
        return false;
    // Read out before the Select below and written back after it, so the answer keeps the
    // proposal's session whatever the reselection leaves of the old parameters.
    const int64_t session = parameters.At("multiplexParameters").Alternative().At("sessionID").number;
    asn1per::Value& h2250 = parameters.Set("multiplexParameters").Select("h2250LogicalChannelParameters");
    h2250.Set("sessionID").number = session;
    if (accept) {
        // The answer is the decoded proposal edited in place, so the channel number stays as the
        // station sent it. With port 5004, RTP goes to 5004 and RTCP to 5005.
        GhSetAddress(h2250.Set("mediaChannel"), port);
        GhSetAddress(h2250.Set("mediaControlChannel"), static_cast<uint16_t>(port + 1));
    } else {
        parameters.Set("dataType").Select("nullData");
    }
    answers.push_back(GhEncode(olc));
    return true;
}

asn1per::Value CGatekeeperH245::VideoProposal(uint16_t channel, uint16_t sessionId, uint16_t rtcpPort)
{
    asn1per::Value olc = asn1per::Value::Of(asn1per::BuiltInSchema(), kGhModule, "OpenLogicalChannel");
    olc.Set("forwardLogicalChannelNumber").number = channel;
    asn1per::Value& parameters = olc.Set("forwardLogicalChannelParameters");
    asn1per::Value& h263 = parameters.Set("dataType").Select("videoData").Select("h263VideoCapability");
    h263.Set("qcifMPI").number = 1;
    h263.Set("maxBitRate").number = 2560;
    asn1per::Value& h2250 = parameters.Set("multiplexParameters").Select("h2250LogicalChannelParameters");
    h2250.Set("sessionID").number = sessionId;
    // Names the RTCP address alone: the RTP address is for the receiving side to give in its
    // answer, as AnswerStructure does for the station's proposals.
    GhSetAddress(h2250.Set("mediaControlChannel"), rtcpPort);
    // A throwaway Facility-UUIE lends the list its schema type; the caller gets a Value of its
    // own, which outlives it.
    asn1per::Value list = asn1per::Value::Of(asn1per::BuiltInSchema(), "H323-MESSAGES", "Facility-UUIE");
    list.Set("fastStart").Append().octets = GhEncode(olc);
    return list.At("fastStart");
}

std::vector<std::string> CGatekeeperH245::Seen()
{
    // Entries don't line up by index with Messages(): each decoded message adds one to both, but
    // fastStart elements add to this list too.
    std::lock_guard<std::mutex> lock(m_lock);
    return m_seen;
}

std::vector<std::vector<uint8_t>> CGatekeeperH245::Messages()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_messages;
}

std::vector<std::vector<uint8_t>> CGatekeeperH245::Structures()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_structures;
}

} // namespace TestPeers
