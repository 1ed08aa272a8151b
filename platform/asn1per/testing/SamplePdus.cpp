/*
 * Assembles messages as Value trees, component by component, and mostly leaves encoding to the
 * caller. The RAS samples start from Ras, which selects the alternative and hands back a pointer
 * through which the rest is filled; both registration forms take their common head from
 * RegistrationRequest. Setup also encodes: it turns Olc trees into octets for its fastStart
 * entries, while OpenLogicalChannelRequest puts the same tree, unencoded, into an H.245 message.
 * Components and alternatives are named by strings, so a name here must be spelled as in the
 * schema.
 */
#include "asn1per/testing/SamplePdus.h"

#include "asn1per/Codec.h"

namespace asn1per::samples {

namespace {

const char kH225[] = "H323-MESSAGES";

void SetDialedDigits(Value& alias, const char* digits)
{
    alias.Select("dialledDigits").SetText(digits);
}

// The bare identifier, without product or version. KeepAliveRrq uses it directly to keep its
// vendor short; the fuller samples go through SetVendor, which adds both texts.
void SetVendorId(Value& id)
{
    id.Set("t35CountryCode").number = 181;
    id.Set("t35Extension").number = 0;
    id.Set("manufacturerCode").number = 18;
}

void SetVendor(Value& vendor)
{
    SetVendorId(vendor.Set("vendor"));
    vendor.Set("productId").octets = {'Q', 'e', 'l', 't', 'o'};
    vendor.Set("versionId").octets = {'1', '.', '0'};
}

// Starts a RasMessage and sets body to the selected alternative. The pointer reaches into the
// message and owns nothing, so the caller fills the body through it while keeping the returned
// Value alive.
Value Ras(const char* alternative, Value*& body)
{
    Value ras = Value::Of(BuiltInSchema(), kH225, "RasMessage");
    body = &ras.Select(alternative);
    return ras;
}

// A registrationRequest with its number, the H.225.0 version and the
// station's two addresses.
Value RegistrationRequest(int64_t sequenceNumber, uint32_t version, Value*& rrq)
{
    Value ras = Ras("registrationRequest", rrq);
    rrq->Set("requestSeqNum").number = sequenceNumber;
    // The version is the last arc: Rrq passes 7 and gets 0.0.8.2250.0.7, the keep-alive passes 5.
    SetArcs(rrq->Set("protocolIdentifier"), {0, 0, 8, 2250, 0, version});
    rrq->Set("discoveryComplete").number = 1;
    SetIpv4(rrq->Set("callSignalAddress").Append(), {127, 0, 0, 1}, 1720);
    SetIpv4(rrq->Set("rasAddress").Append(), {127, 0, 0, 1}, 1719);
    return ras;
}

const char kH245[] = "MULTIMEDIA-SYSTEM-CONTROL";

// A fastStart entry is an octet string holding a complete OpenLogicalChannel encoding of its own,
// so the channel is encoded apart from the Setup that will carry it.
std::vector<uint8_t> FastStartChannel(int number)
{
    std::vector<uint8_t> octets;
    Failure failure;
    Encode(Olc(number), octets, failure);
    return octets;
}

// The codec must name an audio alternative whose value is a plain integer, because the frame count
// goes straight into number. The entry number is what the capability descriptors later refer to.
void SetReceiveAudio(Value& entry, int number, const char* codec, int frames)
{
    entry.Set("capabilityTableEntryNumber").number = number;
    entry.Set("capability").Select("receiveAudioCapability").Select(codec).number = frames;
}

} // namespace

void SetArcs(Value& value, std::initializer_list<uint32_t> arcs)
{
    value.arcs.assign(arcs);
}

void SetOctets(Value& value, std::initializer_list<uint8_t> octets)
{
    value.octets.assign(octets);
}

// Fits H.225.0 addresses only: H.245 spells its alternative iPAddress and names the fields network
// and tsapIdentifier, which is why Olc fills its address by hand.
void SetIpv4(Value& address, std::initializer_list<uint8_t> ip, int port)
{
    Value& v4 = address.Select("ipAddress");
    SetOctets(v4.Set("ip"), ip);
    v4.Set("port").number = port;
}

// The identifiers run from six to nine arcs, under several roots. The fourth is also the one Grq
// offers under keyExch and Rrq puts in its token, so a change here has to be carried to those two
// places.
std::vector<std::vector<uint32_t>> AlgorithmOids()
{
    return {{1, 3, 14, 3, 2, 6},
            {2, 16, 840, 1, kVendorArcB, 1, 3},
            {0, 0, 8, 235, 0, 3, 60},
            {2, 16, 840, 1, kVendorArcB, 1, 6, 2},
            {2, 16, 840, 1, kVendorArcA, 4, 2, 10, 2},
            {2, 16, 840, 1, kVendorArcB, 1, 6, 1, 3},
            {2, 16, 840, 1, kVendorArcA, 4, 7, 1, 2}};
}

Value Grq()
{
    Value* grq = nullptr;
    Value ras = Ras("gatekeeperRequest", grq);
    grq->Set("requestSeqNum").number = 7;
    SetArcs(grq->Set("protocolIdentifier"), {0, 0, 8, 2250, 0, 7});
    Value& nsd = grq->Set("nonStandardData");
    SetArcs(nsd.Set("nonStandardIdentifier").Select("object"), vendor::kNsdIdentifier);
    SetOctets(nsd.Set("data"), {0x00, 0x0C, 0x01, 0x80});
    SetIpv4(grq->Set("rasAddress"), {127, 0, 0, 1}, 1719);
    Value& endpoint = grq->Set("endpointType");
    SetVendor(endpoint.Set("vendor"));
    // Called for its effect alone: the terminal component becomes present with none of its own
    // fields filled.
    endpoint.Set("terminal");
    SetDialedDigits(grq->Set("endpointAlias").Append(), kStation);
    Value& mechanisms = grq->Set("authenticationCapability");
    // This mechanism is a NULL in H.235, so selecting it is all there is to do; keyExch below
    // carries an object identifier.
    mechanisms.Append().Select("pwdSymEnc");
    SetArcs(mechanisms.Append().Select("keyExch"), {2, 16, 840, 1, kVendorArcB, 1, 6, 2});
    Value& oids = grq->Set("algorithmOIDs");
    for (const std::vector<uint32_t>& oid : AlgorithmOids())
        oids.Append().arcs = oid;
    grq->Set("supportsAssignedGK").number = 0;
    return ras;
}

Value Rrq()
{
    Value* rrq = nullptr;
    Value ras = RegistrationRequest(8, 7, rrq);
    Value& terminal = rrq->Set("terminalType");
    SetVendor(terminal.Set("vendor"));
    terminal.Set("terminal");
    SetDialedDigits(rrq->Set("terminalAlias").Append(), kStation);
    // Relies on Set handing back the list begun above, so that this name becomes the second alias
    // beside the dialled digits.
    rrq->Set("terminalAlias").Append().Select("h323-ID").SetText("Agent 1000");
    rrq->Set("gatekeeperIdentifier").SetText("GK-1");
    SetVendor(rrq->Set("endpointVendor"));
    rrq->Set("timeToLive").number = 300;
    Value& token = rrq->Set("tokens").Append();
    SetArcs(token.Set("tokenOID"), {2, 16, 840, 1, kVendorArcB, 1, 6, 2});
    // A constant instead of the clock keeps the encoding the same from run to run.
    token.Set("timeStamp").number = 1767139200;
    token.Set("generalID").SetText("GK-1");
    rrq->Set("keepAlive").number = 0;
    rrq->Set("willSupplyUUIEs").number = 0;
    rrq->Set("maintainConnection").number = 0;
    rrq->Set("supportsAssignedGK").number = 0;
    return ras;
}

Value KeepAliveRrq()
{
    Value* rrq = nullptr;
    Value ras = RegistrationRequest(9, 5, rrq);
    rrq->Set("terminalType").Set("terminal");
    SetDialedDigits(rrq->Set("terminalAlias").Append(), kStation);
    rrq->Set("gatekeeperIdentifier").SetText("GK-1");
    SetVendorId(rrq->Set("endpointVendor").Set("vendor"));
    rrq->Set("timeToLive").number = 300;
    rrq->Set("keepAlive").number = 1;
    // The keep-alive names the registration it refreshes by this identifier, which the full
    // request in Rrq does not carry. Arq uses the same one.
    rrq->Set("endpointIdentifier").SetText("EP-1000");
    rrq->Set("willSupplyUUIEs").number = 0;
    rrq->Set("maintainConnection").number = 0;
    return ras;
}

Value Arq()
{
    Value* arq = nullptr;
    Value ras = Ras("admissionRequest", arq);
    arq->Set("requestSeqNum").number = 10;
    arq->Set("callType").Select("pointToPoint");
    arq->Set("callModel").Select("direct");
    arq->Set("endpointIdentifier").SetText("EP-1000");
    SetDialedDigits(arq->Set("destinationInfo").Append(), "2000");
    SetDialedDigits(arq->Set("srcInfo").Append(), kStation);
    arq->Set("bandWidth").number = 100000;
    arq->Set("callReferenceValue").number = 0x1234;
    // A GloballyUniqueID is exactly 16 octets and is encoded without a length. Setup repeats this
    // value and the guid below, so the two samples agree on the call they describe.
    arq->Set("conferenceID").octets.assign(16, 0xC1);
    arq->Set("activeMC").number = 0;
    arq->Set("answerCall").number = 0;
    arq->Set("canMapAlias").number = 1;
    arq->Set("callIdentifier").Set("guid").octets.assign(16, 0x5A);
    arq->Set("gatekeeperIdentifier").SetText("GK-1");
    arq->Set("willSupplyUUIEs").number = 0;
    arq->Set("canMapSrcAlias").number = 0;
    return ras;
}

Value Setup(int channels)
{
    Value uu = Value::Of(BuiltInSchema(), kH225, "H323-UserInformation");
    Value& pdu = uu.Set("h323-uu-pdu");
    Value& setup = pdu.Set("h323-message-body").Select("setup");
    SetArcs(setup.Set("protocolIdentifier"), {0, 0, 8, 2250, 0, 7});
    SetDialedDigits(setup.Set("sourceAddress").Append(), kStation);
    Value& source = setup.Set("sourceInfo");
    SetVendor(source.Set("vendor"));
    source.Set("terminal");
    SetDialedDigits(setup.Set("destinationAddress").Append(), "2000");
    setup.Set("activeMC").number = 0;
    setup.Set("conferenceID").octets.assign(16, 0xC1);
    // In H.225.0 this goal stands after the extension marker of its CHOICE, so encoding it takes
    // the path for extension alternatives instead of the root index.
    setup.Set("conferenceGoal").Select("callIndependentSupplementaryService");
    setup.Set("callType").Select("pointToPoint");
    setup.Set("callIdentifier").Set("guid").octets.assign(16, 0x5A);
    // Set before the loop, so with zero channels the component is still there, as an empty list.
    // Numbering starts at 1 because H.245 keeps logical channel 0 for the control channel.
    Value& fastStart = setup.Set("fastStart");
    for (int i = 1; i <= channels; ++i)
        fastStart.Append().octets = FastStartChannel(i);
    setup.Set("mediaWaitForConnect").number = 0;
    setup.Set("canOverlapSend").number = 0;
    setup.Set("multipleCalls").number = 0;
    setup.Set("maintainConnection").number = 0;
    pdu.Set("h245Tunnelling").number = 1;
    return uu;
}

Value Olc(int number)
{
    Value olc = Value::Of(BuiltInSchema(), kH245, "OpenLogicalChannel");
    olc.Set("forwardLogicalChannelNumber").number = number;
    Value& forward = olc.Set("forwardLogicalChannelParameters");
    forward.Set("dataType").Select("audioData").Select("g711Ulaw64k").number = 20;
    Value& h2250 = forward.Set("multiplexParameters").Select("h2250LogicalChannelParameters");
    h2250.Set("sessionID").number = 1;
    Value& rtcp = h2250.Set("mediaControlChannel").Select("unicastAddress").Select("iPAddress");
    rtcp.Set("network").octets = {127, 0, 0, 1};
    // An odd port, as is the custom for RTCP: channel 1 gets 5003 and channel 2 gets 5005, so the
    // channels of one Setup do not share a port.
    rtcp.Set("tsapIdentifier").number = 5000 + 2 * number + 1;
    return olc;
}

Value TerminalCapabilitySet()
{
    Value message = Value::Of(BuiltInSchema(), kH245, "MultimediaSystemControlMessage");
    Value& tcs = message.Select("request").Select("terminalCapabilitySet");
    tcs.Set("sequenceNumber").number = 1;
    SetArcs(tcs.Set("protocolIdentifier"), {0, 0, 8, 245, 0, 3});
    Value& h2250 = tcs.Set("multiplexCapability").Select("h2250Capability");
    h2250.Set("maximumAudioDelayJitter").number = 60;
    Value& table = tcs.Set("capabilityTable");
    // G.711 frames are counted as one millisecond each and G.729 frames last ten, so 20 and 2 both
    // mean 20 ms of audio in a packet.
    SetReceiveAudio(table.Append(), 1, "g711Ulaw64k", 20);
    SetReceiveAudio(table.Append(), 2, "g729AnnexA", 2);
    Value& descriptor = tcs.Set("capabilityDescriptors").Append();
    descriptor.Set("capabilityDescriptorNumber").number = 0;
    // One set of alternatives listing both codecs means either may be used, one at a time; two
    // sets would offer them together. The numbers below must match entries of the capability
    // table.
    Value& alternatives = descriptor.Set("simultaneousCapabilities").Append();
    alternatives.Append().number = 1;
    alternatives.Append().number = 2;
    return message;
}

Value OpenLogicalChannelRequest(int number)
{
    Value message = Value::Of(BuiltInSchema(), kH245, "MultimediaSystemControlMessage");
    // The whole subtree is assigned at once, which fits because Olc builds the very type this
    // alternative has.
    message.Select("request").Select("openLogicalChannel") = Olc(number);
    return message;
}

Value SrtpCryptoCapability()
{
    Value capability = Value::Of(BuiltInSchema(), "H235-SRTP", "SrtpCryptoCapability");
    for (uint32_t suite : {91u, 92u}) {
        Value& info = capability.Append();
        SetArcs(info.Set("cryptoSuite"), {0, 0, 8, 235, 0, 4, suite});
        Value& session = info.Set("sessionParams");
        // In SRTP a key derivation rate of zero means session keys are derived once and not
        // renewed during the session.
        session.Set("kdr").number = 0;
        session.Set("windowSizeHint").number = 128;
        info.Set("allowMKI").number = 1;
    }
    return capability;
}

Value SrtpKeys()
{
    Value keys = Value::Of(BuiltInSchema(), "H235-SRTP", "SrtpKeys");
    Value& key = keys.Append();
    key.Set("masterKey").octets.assign(16, 0x2B);
    key.Set("masterSalt").octets.assign(14, 0x7E);
    // The number is the exponent, not a count of packets.
    key.Set("lifetime").Select("powerOfTwo").number = 31;
    Value& mki = key.Set("mki");
    // Length counts the octets of value, so the two must be changed together.
    mki.Set("length").number = 1;
    mki.Set("value").octets = {0x01};
    return keys;
}

} // namespace asn1per::samples
