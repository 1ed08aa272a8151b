// The station's non-standard data (H225-EXT's NsdMessage): every kind with
// its fields at their bounds is read back as written by us and by Erlang,
// and its kind number is the alternative's; a value past a bound is refused
// both when writing it and when reading it off the wire.
#include "OracleKit.h"

#include <algorithm>
#include <functional>

namespace asn1per {
namespace {

using testkit::Decoded;
using testkit::Encoded;

Value Nsd()
{
    return Value::Of(BuiltInSchema(), "H225-EXT", "NsdMessage");
}

std::vector<uint8_t> Filled(size_t count, uint8_t octet)
{
    return std::vector<uint8_t>(count, octet);
}

void SetIpv4(Value& address)
{
    Value& v4 = address.Select("ipv4");
    v4.Set("address").octets = {127, 0, 0, 1};
    v4.Set("port").number = 65535;
}

// The count is the caller's: loginConfirm takes 32 entries, which must pass, and the refusal test
// takes 33, which must not.
void AddQoS(Value& list, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        Value& entry = list.Append();
        entry.Set("key").octets = Filled(16, 'k');
        entry.Set("data").octets = Filled(16, 'd');
        entry.Set("value").number = 4294967295;
    }
}

// Each button carries its index in number, so a lost or reordered entry shows when the printed
// values are compared.
void AddButtons(Value& list, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        Value& button = list.Append();
        button.Set("value").number = 4294967295;
        button.Set("module").number = 1;
        button.Set("number").number = static_cast<int64_t>(i);
        button.Set("label").octets = Filled(20, 'L');
        button.Set("secondLabel").octets = Filled(32, 'S');
        button.Set("auxiliary").octets = Filled(40, 0xFF);
    }
}

void AddGatekeepers(Value& list, int count)
{
    for (int i = 0; i < count; ++i) {
        Value& gk = list.Append();
        gk.Set("kind").number = 1;
        gk.Set("address").octets = Filled(16, static_cast<uint8_t>(i));
        gk.Set("value").number = 4294967295;
        gk.Set("port").number = 1719;
        gk.Set("gatekeeperIdentifier").SetText("GK-" + std::to_string(i));
    }
}

// The target is itself the choice. remotePingRequest passes its target field, while
// remoteTracerouteRequest passes its whole body, since there the body is the choice.
void SetTarget(Value& target)
{
    Value& v4 = target.Select("ipv4");
    v4.Set("value").number = 65535;
    v4.Set("address").octets = {10, 1, 2, 3};
}

// The number counts from 1 in the order of the alternatives and leaves gaps for those not listed,
// such as 9 and 10. The alternative is the name given to Select, and fill receives the body that
// Select returns.
struct SKind {
    int kind;
    const char* alternative;
    std::function<void(Value& body)> fill;
};

// Each kind with its texts at their longest and its lists at their
// largest (lists of buttons kept short: their bound is tested alone).
const std::vector<SKind>& Kinds()
{
    // Built once and kept for the whole run, so the references that Kinds() and Kind() hand out
    // stay valid and positions in the list stay the same between calls.
    static const std::vector<SKind> kinds = {
        {1, "loginRequest",
         [](Value& v) {
             v.Set("forcedRegistration").number = 1;
             v.Set("loginFormat").number = 1;
             v.Set("loginVariant").number = 4;
             v.Set("telephoneNumber").octets = Filled(24, '5');
             v.Set("networkRegion").number = 0;
             v.Set("bandwidth").number = 2;
             v.Set("emergencyLocation").Select("emergencyNumber").octets = Filled(16, '9');
             v.Set("macAddress").octets = {0x02, 0, 0, 0, 0, 0x01};
             v.Set("stationValue").number = 4294967295;
             v.Set("callPresence");
             v.Set("unicodeScript").number = 0x20;
             v.Set("sharedControl");
             v.Set("sharedControlOption");
             v.Set("option").number = 1;
             v.Set("dynamicIpProductId");
         }},
        {2, "unregistrationInfo",
         [](Value& v) {
             v.Set("reason").number = 255;
             v.Set("logoutReason").number = 65535;
             v.Set("reasonText").octets = Filled(40, 'r');
         }},
        {3, "loginConfirm",
         [](Value& v) {
             v.Set("serverText").octets = Filled(15, 's');
             v.Set("lastName").octets = Filled(64, 'N');
             v.Set("firstName").octets = std::vector<uint8_t>{0xC3, 0xA9}; // UTF-8 as it comes
             v.Set("ttiIndicator").number = 1;
             AddQoS(v.Set("qosParameters"), 32);
             v.Set("jitterBufferSize").number = 60;
             v.Set("recoveryVersion").number = 2;
             v.Set("recoveryParameters").octets = Filled(16, 0x10);
             v.Set("endpointHasCall").number = 7;
             v.Set("sharedControlSupported");
             AddButtons(v.Set("buttons"), 3);
         }},
        {4, "loginReject",
         [](Value& v) {
             // The highest reason accepted: the refusal test changes it to 12 and to 0, one step
             // past either end of 1 to 11.
             v.Set("reason").number = 11;
             v.Set("value").number = 0;
             // AnOverlongTextOffTheWireIsRefused searches the encoded message for exactly this run
             // of 128 x, so a change of the letter or the length has to be made there too.
             v.Set("text").octets = Filled(128, 'x');
             SetIpv4(v.Set("telephoneAddress"));
         }},
        {5, "switchInfoRequest",
         [](Value& v) {
             v.Set("endpointIdentifier").SetText(std::string(128, 'E'));
             Value& buttons = v.Set("request").Select("buttonInfo");
             buttons.Set("lastModule").number = 4294967295;
             buttons.Set("lastButton").number = 65535;
         }},
        {6, "switchInfoResponse",
         [](Value& v) {
             Value& features = v.Set("response").Select("featureInfo");
             // The index is the feature's value, from 0 to 254, and only odd ones get a name: 127
             // entries with that field and 128 without, so both forms follow each other in one
             // list.
             for (int i = 0; i < 255; ++i) {
                 Value& feature = features.Append();
                 feature.Set("code").octets = Filled(4, 'c');
                 feature.Set("value").number = i;
                 if (i % 2)
                     feature.Set("name").octets = Filled(32, 'n');
             }
         }},
        {7, "remotePingRequest",
         [](Value& v) {
             v.Set("first").number = 3;
             v.Set("second").number = 1000;
             SetTarget(v.Set("target"));
         }},
        {8, "remoteTracerouteRequest", [](Value& v) { SetTarget(v); }},
        {11, "loginInfoUpdate", [](Value& v) { AddGatekeepers(v.Select("alternateGatekeepers"), 16); }},
        {12, "discoveryCapabilities", [](Value& v) { v.Set("capabilities").number = 384; }},
        {13, "discoveryAnswer", [](Value& v) { SetIpv4(v.Set("address")); }},
        {16, "remoteTracerouteCancelRequest", [](Value&) {}},
        {18, "privateControl",
         [](Value& v) {
             Value& messages = v.Set("messages");
             // The full 4096 octets stand in first with second empty; privateNSDM below has one
             // octet in first and 4096 in second, so each part is tried at its longest.
             messages.Set("first").octets = Filled(4096, 0xA5);
             messages.Set("second").octets = {};
         }},
        {19, "privateNSDM",
         [](Value& v) {
             Value& messages = v.Set("messages");
             messages.Set("first").octets = {1};
             messages.Set("second").octets = Filled(4096, 0x5A);
         }},
    };
    return kinds;
}

Value Message(const SKind& kind)
{
    Value nsd = Nsd();
    kind.fill(nsd.Select(kind.alternative));
    return nsd;
}

TEST(NsdMessage, EveryKindIsReadBackAsWrittenUnderItsNumber)
{
    for (const SKind& kind : Kinds()) {
        SCOPED_TRACE(kind.alternative);
        const Value nsd = Message(kind);
        const Value back = Decoded(nsd, Encoded(nsd));
        // The decoded choice's number is its index from 0, while the listed kind counts from 1:
        // loginRequest is 0 + 1 = 1 and privateNSDM 18 + 1 = 19. An alternative inserted before
        // others in the schema would shift their numbers and fail here.
        EXPECT_EQ(back.number + 1, kind.kind);
        EXPECT_EQ(back.Chosen(), kind.alternative);
        EXPECT_EQ(Print(back), Print(nsd));
    }
}

TEST(NsdMessage, SwitchInfoResponseWithoutFeaturesDecodes)
{
    Value nsd = Nsd();
    // The list is chosen but nothing is appended, so a count of zero goes through writing and
    // reading. The entry in Kinds() covers the other end with 255 features.
    nsd.Select("switchInfoResponse").Set("response").Select("featureInfo");
    const Value back = Decoded(nsd, Encoded(nsd));
    EXPECT_EQ(back.Alternative().At("response").Chosen(), "featureInfo");
    EXPECT_TRUE(back.Alternative().At("response").Alternative().items.empty());
}

TEST(NsdMessage, ErlangReadsEveryKindAndWritesTheSameOctets)
{
    TestPeers::CErlangPer erlang = testkit::ErlangOracle();
    std::string why;
    if (!erlang.Available(why))
        QELTO_PEER_MISSING() << why;
    std::vector<std::string> requests;
    // One request for each kind in the order of Kinds(), which is what lets answers[i] be matched
    // with Kinds()[i] below.
    for (const SKind& kind : Kinds())
        requests.push_back("decode NsdMessage " + TestPeers::CErlangPer::Hex(Encoded(Message(kind))));
    std::string error;
    const std::vector<std::string> answers = erlang.Ask(requests, error);
    ASSERT_EQ(answers.size(), requests.size()) << error;
    for (size_t i = 0; i < answers.size(); ++i) {
        SCOPED_TRACE(Kinds()[i].alternative);
        ASSERT_EQ(answers[i].rfind("ok ", 0), 0u) << answers[i];
        // An answer is ok, the hex and the term, parted by spaces. The hex starts at position 3
        // and ends at the next space: in "ok 0A1B {x" that space is at 7, so 7 - 3 = 4 characters
        // are taken. The request's hex is whatever follows its last space.
        EXPECT_EQ(answers[i].substr(3, answers[i].find(' ', 3) - 3), requests[i].substr(requests[i].rfind(' ') + 1));
        EXPECT_NE(answers[i].find(std::string("{") + Kinds()[i].alternative), std::string::npos) << answers[i];
    }
}

const SKind& Kind(const char* alternative)
{
    // The comparison is by characters, through string_view, not by pointer. The name has to be one
    // listed in Kinds(), as the iterator found is dereferenced at once.
    return *std::find_if(Kinds().begin(), Kinds().end(),
                         [&](const SKind& k) { return std::string_view(k.alternative) == alternative; });
}

struct SPastBound {
    const char* what;
    const char* alternative;
    std::function<void(Value& body)> spoil; // after the kind's fill
    Status refusal;
};

TEST(NsdMessage, ValuesPastTheirBoundsAreRefused)
{
    // Where Kinds() fills a field up to its limit, the case here goes one step further: 129 octets
    // against 128, 25 against 24, 17 gatekeepers against 16, 4097 octets against 4096.
    const std::vector<SPastBound> cases = {
        {"a login-denied text of 129 octets", "loginReject", [](Value& v) { v.Set("text").octets = Filled(129, 'x'); },
         Status::LengthOutOfRange},
        {"a telephone number of 25 octets", "loginRequest",
         [](Value& v) { v.Set("telephoneNumber").octets = Filled(25, '5'); }, Status::LengthOutOfRange},
        {"a MAC address of 7 octets", "loginRequest", [](Value& v) { v.Set("macAddress").octets = Filled(7, 1); },
         Status::LengthOutOfRange},
        {"a login-denied reason of 12", "loginReject", [](Value& v) { v.Set("reason").number = 12; },
         Status::ValueOutOfRange},
        {"a login-denied reason of 0", "loginReject", [](Value& v) { v.Set("reason").number = 0; },
         Status::ValueOutOfRange},
        {"33 QoS parameter values", "loginInfoUpdate", [](Value& v) { AddQoS(v.Select("qosParameters"), 33); },
         Status::LengthOutOfRange},
        {"17 alternate gatekeepers", "loginInfoUpdate",
         [](Value& v) { AddGatekeepers(v.Select("alternateGatekeepers"), 17); }, Status::LengthOutOfRange},
        {"256 buttons", "switchInfoResponse", [](Value& v) { AddButtons(v.Set("response").Select("buttonInfo"), 256); },
         Status::LengthOutOfRange},
        {"a private message of 4097 octets", "privateControl",
         [](Value& v) { v.Set("messages").Set("first").octets = Filled(4097, 0); }, Status::LengthOutOfRange},
        {"an empty endpoint identifier", "switchInfoRequest", [](Value& v) { v.Set("endpointIdentifier").SetText(""); },
         Status::LengthOutOfRange},
    };
    for (const SPastBound& c : cases) {
        SCOPED_TRACE(c.what);
        Value nsd = Nsd();
        Value& body = nsd.Select(c.alternative);
        // The order matters: fill first makes the message valid throughout, then spoil breaks one
        // part of it. The other way round, fill could put a valid value back over the broken one.
        Kind(c.alternative).fill(body);
        c.spoil(body);
        std::vector<uint8_t> out;
        Failure failure;
        EXPECT_EQ(Encode(nsd, out, failure), c.refusal) << failure.where;
    }
}

// A login-denied text longer than its field, as a peer might send it: the
// length octet of the 128-octet text made 200 and the text made as long.
TEST(NsdMessage, AnOverlongTextOffTheWireIsRefused)
{
    const Value nsd = Message(Kind("loginReject"));
    std::vector<uint8_t> octets = Encoded(nsd);
    const std::vector<uint8_t> text = Filled(128, 'x');
    // The length is found by its neighbour: the search gives the first x of the text, and the
    // octet before it holds the count, 128. Both checks below are fatal, since the lines after
    // them write through at - 1.
    auto at = std::search(octets.begin(), octets.end(), text.begin(), text.end());
    ASSERT_NE(at, octets.end());
    ASSERT_EQ(*(at - 1), 128);
    *(at - 1) = 200;
    // Adding 72 to 128 gives the 200 octets announced, so the refusal is for the bound and not for
    // missing octets. The length is rewritten before the insertion because insert may move the
    // octets and leave the iterator invalid.
    octets.insert(at, 72, 'x');
    World world;
    Value out;
    size_t left = octets.size();
    EXPECT_EQ(world.Decode(*nsd.type(), octets.data(), left, out), static_cast<int>(Status::LengthOutOfRange))
        << world.ErrorText();
}

} // namespace
} // namespace asn1per
