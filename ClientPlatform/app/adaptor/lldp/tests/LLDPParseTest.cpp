// The received side: validation of whole units, the TLV store with its
// arrival numbers, and the values extracted from a valid unit.
#include "adaptor/lldp/LLDPParser.h"
#include "adaptor/lldp/tests/LLDPUnits.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using LLDPUnits::Bytes;
using LLDPUnits::Head;
using LLDPUnits::Org;
using LLDPUnits::Tlv;
using LLDPUnits::Unit;

Bytes ManagementAddress(uint8_t oidLength, size_t oidBytes)
{
    Bytes value = {5, 1, 10, 0, 0, 1, 2, 0, 0, 0, 1, oidLength};
    value.insert(value.end(), oidBytes, 0x2B);
    return Tlv(LLDP::TLV_MANAGEMENT_ADDRESS, value);
}

TEST(LLDPParseValidation, Table)
{
    // The third byte is the device type: 3 is an endpoint, the type this station sends itself, and
    // 4 a network device. A unit from another endpoint is rejected.
    const Bytes medEndpoint = Org(LLDP::kOuiTiaMed, LLDP::kMedCapabilities, {0x00, 0x23, 3});
    const Bytes medSwitch = Org(LLDP::kOuiTiaMed, LLDP::kMedCapabilities, {0x00, 0x23, 4});
    const Bytes name = Tlv(LLDP::TLV_SYSTEM_NAME, LLDPUnits::Text("sw"));
    // A TTL of 0 makes the unit valid whatever follows the first three TLVs: its row repeats the
    // name and the chassis, which fail elsewhere. The row cut by the end announces 16 bytes of
    // type 5 and holds 1, so the fragment is not counted as a second System Name. The limits are
    // tested on both sides where possible, such as capabilities of 4 and 5 bytes.
    const struct {
        const char* what;
        Bytes unit;
        bool valid;
    } cases[] = {
        {"a plain unit", Unit({Head(), name}), true},
        {"no End TLV", Unit({Head(), name}, false), true},
        {"TTL 0 with a malformed rest", Unit({Head(0), name, name, Tlv(1, {1, 2})}), true},
        {"two System Names", Unit({Head(), name, name}), false},
        {"a Chassis ID after the first three", Unit({Head(), Tlv(1, {4, 1})}), false},
        {"a TTL after the first three", Unit({Head(), Tlv(3, {0, 1})}), false},
        {"chassis first missing", Unit({Tlv(2, {7, 'p'}), Tlv(1, {4, 1}), Tlv(3, {0, 1})}), false},
        {"chassis of 1 byte", Unit({Tlv(1, {4}), Tlv(2, {7, 'p'}), Tlv(3, {0, 1})}), false},
        {"TTL of 3 bytes", Unit({Tlv(1, {4, 1}), Tlv(2, {7, 'p'}), Tlv(3, {0, 1, 2})}), false},
        {"only a chassis", Unit({Tlv(1, {4, 1})}), false},
        {"an empty unit", Bytes{}, false},
        {"capabilities of 4 bytes", Unit({Head(), Tlv(7, {0, 4, 0, 4})}), true},
        {"capabilities of 5 bytes", Unit({Head(), Tlv(7, {0, 4, 0, 4, 0})}), false},
        {"two capabilities", Unit({Head(), Tlv(7, {0, 4, 0, 4}), Tlv(7, {0, 4, 0, 4})}), false},
        {"a port description of 256 bytes", Unit({Head(), Tlv(4, Bytes(256, 'd'))}), false},
        {"management address with its OID", Unit({Head(), ManagementAddress(3, 3)}), true},
        {"management address with a short OID", Unit({Head(), ManagementAddress(3, 2)}), false},
        {"management address of 8 bytes", Unit({Head(), Tlv(8, {1, 1, 2, 0, 0, 0, 1, 0})}), false},
        {"management address string past its length", Unit({Head(), Tlv(8, {9, 1, 10, 0, 0, 1, 2, 0, 0})}), false},
        {"organisation TLV of 3 bytes", Unit({Head(), Tlv(127, {0, 0x12, 0xBB})}), false},
        {"MED capabilities of another endpoint", Unit({Head(), medEndpoint}), false},
        {"MED capabilities of a network device", Unit({Head(), medSwitch}), true},
        {"a reserved type", Unit({Head(), Tlv(42, {1, 2, 3})}), true},
        {"a TLV cut by the end of the data", Unit({Head(), name, Bytes{0x0A, 0x10, 'x'}}, false), true},
    };
    for (const auto& c : cases) {
        // A new parser per row keeps TLVs stored from one unit out of the next row's result.
        CLLDPParser parser;
        EXPECT_EQ(c.valid, parser.Parse(c.unit.data(), c.unit.size(), nullptr)) << c.what;
    }
}

TEST(LLDPParseStore, ArrivalNumbersLastWhileATlvStays)
{
    CLLDPParser parser;
    const Bytes first = Unit({Head(), LLDPUnits::VlanName(10, "data1"), LLDPUnits::VlanName(20, "voice")});
    ASSERT_TRUE(parser.Parse(first.data(), first.size(), nullptr));
    // The repeated unit must not hand out new numbers: data1 stays 1 and voice stays 2.
    ASSERT_TRUE(parser.Parse(first.data(), first.size(), nullptr));
    // The reference is kept across the next Parse and shows the list as it is then, so the later
    // checks do not fetch it again.
    const auto& org = parser.Entries(LLDP::TLV_ORG_SPECIFIC);
    ASSERT_EQ(2u, org.size());
    EXPECT_EQ(2u, org.front().arrival) << "newest first";
    EXPECT_EQ(1u, org.back().arrival);

    // voice is in both units and keeps number 2, other is new and gets 3, and data1 is missing
    // here and so is dropped.
    const Bytes second = Unit({Head(), LLDPUnits::VlanName(20, "voice"), LLDPUnits::VlanName(30, "other")});
    std::optional<CLLDPVlanName> name;
    ASSERT_TRUE(
        parser.Parse(second.data(), second.size(), [&](const CLLDPReceivedValues& values) { name = values.vlanName; }));
    ASSERT_EQ(2u, org.size()) << "data1 left with the first unit";
    EXPECT_EQ(3u, org.front().arrival);
    EXPECT_EQ(2u, org.back().arrival);
    ASSERT_TRUE(name);
    // Age goes by arrival number: VLAN 20 has 2 and VLAN 30 has 3.
    EXPECT_EQ(20, name->vlanId) << "the oldest VLAN name counts";
    // The name was sent in lower case and is extracted in upper case.
    EXPECT_EQ("VOICE", name->name);
}

TEST(LLDPParseStore, AnInvalidUnitIsStoredButNotApplied)
{
    CLLDPParser parser;
    // Two System Names make the unit invalid, yet both are in the store afterwards; being stored
    // therefore does not mean that a TLV was accepted.
    const Bytes unit = Unit({Head(), Tlv(5, {'a'}), Tlv(5, {'b'})});
    bool applied = false;
    EXPECT_FALSE(parser.Parse(unit.data(), unit.size(), [&](const CLLDPReceivedValues&) { applied = true; }));
    EXPECT_FALSE(applied);
    EXPECT_EQ(2u, parser.Entries(LLDP::TLV_SYSTEM_NAME).size());
}

// Parses with a parser of its own and copies the values inside the callback, so the result does
// not depend on the parser's life. A unit that is rejected fails the test here and returns default
// values.
CLLDPReceivedValues Received(const Bytes& unit)
{
    CLLDPParser parser;
    CLLDPReceivedValues received;
    EXPECT_TRUE(parser.Parse(unit.data(), unit.size(), [&](const CLLDPReceivedValues& values) { received = values; }));
    return received;
}

// Gives the address in network byte order, the form in which the extracted lists hold it.
uint32_t Ip(const char* text)
{
    in_addr address{};
    inet_pton(AF_INET, text, &address);
    return address.s_addr;
}

TEST(LLDPParseExtract, ValuesOfAValidUnit)
{
    // 0x012C is port VLAN 300. The SIP list has 9 bytes, two whole addresses and one byte over,
    // and the odd byte is ignored. The second policy is sent with its unknown flag set.
    const Bytes unit = Unit({Head(), Org(LLDP::kOuiIeee8021, LLDP::kDot1PortVlan, {0x01, 0x2C}),
                             LLDPUnits::Policy(1, true, 100, 6, 46), LLDPUnits::Policy(3, false, 7, 1, 2, true),
                             Org(LLDP::kOuiMaker, LLDP::kMakerLayer2Qos, {2}),
                             Org(LLDP::kOuiMaker, LLDP::kMakerSipProxy, {10, 0, 0, 1, 10, 0, 0, 2, 9}),
                             Org(LLDP::kOuiMaker, LLDP::kMakerFileServer, {10, 0, 0, 3})});
    const CLLDPReceivedValues values = Received(unit);
    ASSERT_TRUE(values.portVlan);
    EXPECT_EQ(300, *values.portVlan);
    ASSERT_EQ(2u, values.policies.size());
    // The policy for type 3 comes later in the unit, so it stands first in the list; unknown
    // policies are extracted as well and left to the code that applies them.
    EXPECT_EQ(3, values.policies[0].applicationType) << "list order is newest first";
    EXPECT_TRUE(values.policies[0].unknown);
    const CLLDPNetworkPolicy& voice = values.policies[1];
    EXPECT_EQ(1, voice.applicationType);
    EXPECT_TRUE(voice.tagged);
    EXPECT_FALSE(voice.unknown);
    EXPECT_EQ(100, voice.vlanId);
    EXPECT_EQ(6, voice.priority);
    EXPECT_EQ(46, voice.dscp);
    EXPECT_EQ(2, values.layer2Qos);
    ASSERT_TRUE(values.sipControllers);
    EXPECT_EQ((std::vector<uint32_t>{Ip("10.0.0.1"), Ip("10.0.0.2")}), *values.sipControllers);
    ASSERT_TRUE(values.fileServers);
    EXPECT_EQ((std::vector<uint32_t>{Ip("10.0.0.3")}), *values.fileServers);
    EXPECT_FALSE(values.vlanName);
}

TEST(LLDPParseExtract, MalformedEntriesStayAbsent)
{
    // The units themselves are valid, as Received checks; a malformed entry just leaves its value
    // absent. The byte counts include the 4 bytes of OUI and subtype: 4 + 1 makes the port VLAN 5,
    // and 4 + 3 the policy 7. The VLAN name announces 9 characters and holds 1.
    const struct {
        const char* what;
        Bytes tlv;
    } cases[] = {
        {"port VLAN of 5 bytes", Org(LLDP::kOuiIeee8021, LLDP::kDot1PortVlan, {0x01})},
        {"VLAN name longer than its TLV", Org(LLDP::kOuiIeee8021, LLDP::kDot1VlanName, {0, 5, 9, 'v'})},
        {"policy of 7 bytes", Org(LLDP::kOuiTiaMed, LLDP::kMedNetworkPolicy, {1, 0, 0})},
        {"server list with no whole address", Org(LLDP::kOuiMaker, LLDP::kMakerSipProxy, {10, 0})},
    };
    for (const auto& c : cases) {
        const CLLDPReceivedValues values = Received(Unit({Head(), c.tlv}));
        EXPECT_FALSE(values.portVlan || values.vlanName || !values.policies.empty() || values.sipControllers) << c.what;
    }
}

TEST(LLDPParseExtract, VlanNamesOf5To32CharactersAreKept)
{
    // Lengths 4 and 33 lie just outside the accepted range, and 5 and 32 are its ends. A dropped
    // name becomes an empty text, while the entry itself stays present.
    const struct {
        std::string name;
        const char* kept;
    } cases[] = {
        {"voic", ""},
        {"voice", "VOICE"},
        {std::string(32, 'v'), "VVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVV"},
        {std::string(33, 'v'), ""},
    };
    for (const auto& c : cases) {
        const CLLDPReceivedValues values = Received(Unit({Head(), LLDPUnits::VlanName(5, c.name)}));
        ASSERT_TRUE(values.vlanName) << c.name.size();
        EXPECT_EQ(c.kept, values.vlanName->name) << c.name.size() << " characters";
        EXPECT_EQ(5, values.vlanName->vlanId) << "the VLAN stays even when the name is dropped";
    }
}

} // namespace
