// The station's data unit: TLV headers, each row's layout, and one whole
// unit for a fixed item set compared byte for byte; the Ethernet frame
// around a unit.
#include "adaptor/lldp/LLDPFrameBuilder.h"
#include "adaptor/lldp/LLDPItems.h"
#include "adaptor/lldp/LLDPRawLink.h"
#include "adaptor/lldp/TlvHandler.h"
#include "adaptor/lldp/tests/LLDPUnits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using LLDPUnits::BuildUnit;
using LLDPUnits::Bytes;
using LLDPUnits::Find;

// Fills the store through Set with text values, and a number the store refuses fails the calling
// test here instead of showing up later as a missing TLV.
CLLDPItems Items(std::initializer_list<std::pair<unsigned, std::string>> values)
{
    CLLDPItems items;
    for (const auto& value : values)
        EXPECT_TRUE(items.Set(value.first, value.second));
    return items;
}

TEST(LLDPTlvHandler, HeaderSplitsTypeAndLength)
{
    // Type 127 shifted up by 9 bits plus length 9 is 0xFE09, so the lowest type bit shares no byte
    // with the length's low eight bits.
    const Bytes unit = LLDPUnits::Tlv(127, Bytes(9, 0xAA));
    EXPECT_EQ(0xFE, unit[0]);
    EXPECT_EQ(0x09, unit[1]);
    CTlvHandlerClass reader;
    ASSERT_TRUE(reader.SetWidths(7, 9));
    reader.Attach(unit.data(), unit.size());
    unsigned type = 0;
    unsigned length = 0;
    const uint8_t* value = nullptr;
    ASSERT_TRUE(reader.First(type, length, value));
    EXPECT_EQ(127u, type);
    EXPECT_EQ(9u, length);
    // The value is a pointer into the attached bytes, just past the 2-byte header, not a copy.
    EXPECT_EQ(unit.data() + 2, value);

    // Refused in turn: no type bits, no length bits, 15 bits, which is not a whole number of
    // bytes, and 40 bits, which is above 32. The last split uses exactly 32 and is accepted.
    EXPECT_FALSE(reader.SetWidths(0, 16));
    EXPECT_FALSE(reader.SetWidths(8, 0));
    EXPECT_FALSE(reader.SetWidths(7, 8));
    EXPECT_FALSE(reader.SetWidths(16, 24));
    EXPECT_TRUE(reader.SetWidths(8, 24));
}

TEST(LLDPTlvHandler, StopsAtARecordThatDoesNotFit)
{
    // Two whole records, then one whose length runs 1 byte past the data,
    // then a lone header byte.
    for (const Bytes& tail : {Bytes{0x0A, 0x03, 'a', 'b'}, Bytes{0x0A}}) {
        // The End TLV is left out with false, so the broken tail directly follows the two good
        // records. In the first tail 0A 03 announces type 5 with 3 bytes, of which 2 are there;
        // the second tail is half a header.
        Bytes unit = LLDPUnits::Unit({LLDPUnits::Tlv(5, LLDPUnits::Text("ab")), LLDPUnits::Tlv(6, {})}, false);
        unit.insert(unit.end(), tail.begin(), tail.end());
        CTlvHandlerClass reader;
        reader.SetWidths(7, 9);
        reader.Attach(unit.data(), unit.size());
        unsigned type = 0;
        unsigned length = 0;
        const uint8_t* value = nullptr;
        ASSERT_TRUE(reader.First(type, length, value));
        ASSERT_TRUE(reader.Next(type, length, value));
        // A record of length 0 counts as a whole record.
        EXPECT_EQ(6u, type);
        EXPECT_FALSE(reader.Next(type, length, value));
        // The first failing Next has already moved to offset 6, behind records of 4 and 2 bytes.
        // The second one cannot decode the record there, so it returns before moving again.
        EXPECT_FALSE(reader.Next(type, length, value)) << "the reader stays on the record that does not fit";
    }
    CTlvHandlerClass reader;
    reader.SetWidths(7, 9);
    // Attach accepts a null pointer when the size is 0, and the read then fails on the null start
    // instead of touching it.
    reader.Attach(nullptr, 0);
    unsigned type = 0;
    unsigned length = 0;
    const uint8_t* value = nullptr;
    EXPECT_FALSE(reader.First(type, length, value));
}

TEST(LLDPBuild, PortIdFromTheMacText)
{
    // The leading 3 is the port ID subtype for a MAC address; the six address bytes follow.
    EXPECT_EQ((Bytes{3, 0x00, 0x1B, 0x4F, 0x12, 0x34, 0x56}),
              Find(BuildUnit(Items({{CLLDPItems::MAC_ADDRESS, "00:1b:4f:12:34:56"}})), LLDP::TLV_PORT_ID));
    // Without a MAC item the TLV is still present, with six zero bytes, because a unit must carry
    // a Port ID.
    EXPECT_EQ((Bytes{3, 0, 0, 0, 0, 0, 0}), Find(BuildUnit(CLLDPItems()), LLDP::TLV_PORT_ID));
    // A group that is not two hex digits becomes 0 without disturbing its neighbours: zz and the
    // lone 4 give 0, 01 in between is kept, and the two missing groups are 0.
    EXPECT_EQ((Bytes{3, 0xAB, 0, 0x01, 0, 0, 0}),
              Find(BuildUnit(Items({{CLLDPItems::MAC_ADDRESS, "ab:zz:01:4"}})), LLDP::TLV_PORT_ID));
}

TEST(LLDPBuild, SystemNameIsCutAt254Bytes)
{
    // 254 characters is the longest name that goes out unchanged.
    const std::string name254(254, 'n');
    EXPECT_EQ(LLDPUnits::Text(name254),
              Find(BuildUnit(Items({{CLLDPItems::SYSTEM_NAME, name254}})), LLDP::TLV_SYSTEM_NAME));
    // A longer name keeps its first 254 characters and gains a closing zero byte, so the value is
    // 255 bytes long.
    Bytes cut = LLDPUnits::Text(std::string(254, 'x'));
    cut.push_back(0);
    EXPECT_EQ(cut, Find(BuildUnit(Items({{CLLDPItems::SYSTEM_NAME, std::string(300, 'x')}})), LLDP::TLV_SYSTEM_NAME));
}

TEST(LLDPBuild, PowerValues)
{
    // The value is divided by ten: 123 goes up to 13, 100 is exactly 10, and 5 gives 0 and not 1.
    EXPECT_EQ(13, LLDP::PowerValue(123));
    EXPECT_EQ(10, LLDP::PowerValue(100));
    EXPECT_EQ(0, LLDP::PowerValue(5));
    // 0x3e8 is 1000 and becomes 100, which also shows that power items may be written in hex.
    const Bytes power = Find(
        BuildUnit(Items(
            {{CLLDPItems::POE_USED, "1"}, {CLLDPItems::POWER_TYPICAL, "123"}, {CLLDPItems::POWER_MAXIMUM, "0x3e8"}})),
        LLDP::TLV_ORG_SPECIFIC, &LLDP::kOuiMaker, LLDP::kMakerPower);
    EXPECT_EQ((Bytes{0, 13, 0, 100, 0}), power) << "typical then maximum, least significant byte first";
    // With POE_USED at 0 the typical power of 123 is sent as 0. Conservation support adds two
    // bytes, making 7 here; the OUI and subtype bring the TLV length to 11.
    const Bytes conservation = Find(BuildUnit(Items({{CLLDPItems::POE_USED, "0"},
                                                     {CLLDPItems::POWER_TYPICAL, "123"},
                                                     {CLLDPItems::POE_CONSERVATION_SUPPORT, "1"}})),
                                    LLDP::TLV_ORG_SPECIFIC, &LLDP::kOuiMaker, LLDP::kMakerPower);
    EXPECT_EQ((Bytes{0, 0, 0, 0, 0, 0, 0}), conservation) << "length 11 with conservation support";
}

TEST(LLDPBuild, ModelNameEndsBeforeTheLastD)
{
    // Only the last D and what follows it are cut, so the earlier D of Q430DAD stays; a model
    // without a D is sent whole.
    const struct {
        std::string model;
        std::string name;
    } cases[] = {{"Q430DAD", "Q430DA"}, {"Q430G", "Q430G"}, {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(LLDPUnits::Text(c.name), Find(BuildUnit(Items({{CLLDPItems::MODEL, c.model}})),
                                                LLDP::TLV_ORG_SPECIFIC, &LLDP::kOuiTiaMed, LLDP::kMedModelName))
            << c.model;
    }
    // The hardware revision carries the same MODEL item but is limited to 32 characters, so 40 are
    // cut to 32.
    EXPECT_EQ(LLDPUnits::Text(std::string(32, 'm')),
              Find(BuildUnit(Items({{CLLDPItems::MODEL, std::string(40, 'm')}})), LLDP::TLV_ORG_SPECIFIC,
                   &LLDP::kOuiTiaMed, LLDP::kMedHardwareRevision));
}

TEST(LLDPBuild, MauTypeTable)
{
    // The five bytes are the auto-negotiation flags, two bytes of advertised capabilities and the
    // MAU type in two bytes. Status 1 gives flags 0x03, supported and enabled; status 2 gives 0x01
    // and clears the capabilities but keeps MAU 16. MAU 12 is not in the builder's table, so both
    // its capabilities and its type are sent as 0.
    const struct {
        std::string mau;
        std::string status;
        Bytes macPhy;
    } cases[] = {
        {"10", "1", {0x03, 0x00, 0x02, 0x00, 10}}, {"11", "1", {0x03, 0x00, 0x04, 0x00, 11}},
        {"15", "1", {0x03, 0x00, 0x10, 0x00, 15}}, {"16", "1", {0x03, 0x00, 0x20, 0x00, 16}},
        {"29", "1", {0x03, 0x80, 0x00, 0x00, 29}}, {"30", "1", {0x03, 0x40, 0x00, 0x00, 30}},
        {"12", "1", {0x03, 0x00, 0x00, 0x00, 0}},  {"16", "2", {0x01, 0x00, 0x00, 0x00, 16}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.macPhy,
                  Find(BuildUnit(Items({{CLLDPItems::MAU_TYPE, c.mau}, {CLLDPItems::ETHERNET1_STATUS, c.status}})),
                       LLDP::TLV_ORG_SPECIFIC, &LLDP::kOuiIeee8023, LLDP::kDot3MacPhy))
            << "MAU " << c.mau << " status " << c.status;
    }
}

TEST(LLDPBuild, UnsetTextItemsLeaveTheirTlvsOut)
{
    const Bytes unit = BuildUnit(Items({{CLLDPItems::SERIAL_NUMBER, "S1"}}));
    CTlvHandlerClass reader;
    reader.SetWidths(7, 9);
    reader.Attach(unit.data(), unit.size());
    unsigned type = 0;
    unsigned length = 0;
    const uint8_t* value = nullptr;
    std::vector<int> medSubtypes;
    for (bool fits = reader.First(type, length, value); fits; fits = reader.Next(type, length, value)) {
        // The type is tested first because other TLVs need not hold four bytes; an organisation
        // TLV starts with a 3-byte OUI, and value[3] is the subtype behind it.
        if (type == 127 && std::equal(LLDP::kOuiTiaMed.begin(), LLDP::kOuiTiaMed.end(), value))
            medSubtypes.push_back(value[3]);
    }
    // The capabilities (1) and the two network policies (2) go out without any item set, and 8 is
    // the serial number. The subtypes 5, 6, 7, 9 and 10 are absent because their texts were never
    // set.
    EXPECT_EQ((std::vector<int>{1, 2, 2, 8}), medSubtypes);
}

// Every row of the unit for one item set, written out by hand.
TEST(LLDPBuild, WholeUnitForAFixedItemSet)
{
    const CLLDPItems items = LLDPUnits::StationItems();
    // In the policy rows the three bytes after the application type hold flags, VLAN, priority and
    // DSCP. 40 C9 AE is tagged, VLAN 100, priority 6, DSCP 46; 40 C8 D8 is tagged, VLAN 100,
    // priority 3, DSCP 24. The management address has length 0x17, 23: 6 bytes of address, 5 of
    // interface, the OID length 11 and the 11 OID bytes. A changed row needs its header length
    // changed too.
    const Bytes expected = {
        0x02, 0x06, 5,    1,    10,   1,    2,    3,                                    // chassis: IPv4 10.1.2.3
        0x04, 0x07, 3,    0x00, 0x1B, 0x4F, 0x12, 0x34, 0x56,                           // port: MAC
        0x06, 0x02, 0x00, 0x78,                                                         // TTL 120
        0x0A, 0x04, 'd',  'e',  's',  'k',                                              // system name
        0x0E, 0x04, 0x00, 0x20, 0x00, 0x20,                                             // capabilities
        0x10, 0x17, 5,    1,    10,   1,    2,    4,    3,    0,    0,    0,   1,   11, // management address
        0x2B, 0x06, 0x01, 0x04, 0x01, 0xE0, 0x39, 0x01, 0x45, 0x06, 0x02,               // OID, model index 2
        0xFE, 0x09, 0x00, 0x12, 0x0F, 1,    0x03, 0x00, 0x20, 0x00, 16,                 // MAC/PHY
        0xFE, 0x07, 0x00, 0x12, 0xBB, 1,    0x00, 0x23, 3,                              // MED capabilities
        0xFE, 0x08, 0x00, 0x12, 0xBB, 2,    1,    0x40, 0xC9, 0xAE,                     // voice policy
        0xFE, 0x08, 0x00, 0x12, 0xBB, 2,    2,    0x40, 0xC8, 0xD8,                     // signalling policy
        0xFE, 0x09, 0x00, 0x12, 0xBB, 5,    'Q',  '4',  '2',  '0',  'D',                // hardware revision
        0xFE, 0x07, 0x00, 0x12, 0xBB, 6,    'F',  'W',  '1',                            // firmware revision
        0xFE, 0x07, 0x00, 0x12, 0xBB, 7,    'A',  'P',  '2',                            // software revision
        0xFE, 0x07, 0x00, 0x12, 0xBB, 8,    'S',  'N',  '7',                            // serial number
        0xFE, 0x06, 0x00, 0x12, 0xBB, 9,    'M',  'k',                                  // manufacturer
        0xFE, 0x08, 0x00, 0x12, 0xBB, 10,   'Q',  '4',  '2',  '0',                      // model name
        0xFE, 0x09, 0x02, 0x51, 0x45, 1,    0,    4,    0,    13,   0,                  // power 4 and 13
        0xFE, 0x08, 0x02, 0x51, 0x45, 3,    10,   1,    9,    9,                        // SIP proxy
        0xFE, 0x10, 0x02, 0x51, 0x45, 4,    10,   1,    2,    3,    255,  255, 255, 0,  10, 1, 2, 1, // addressing
        0xFE, 0x08, 0x02, 0x51, 0x45, 5,    10,   1,    9,    8, // call-notification server
        0xFE, 0x08, 0x02, 0x51, 0x45, 6,    10,   1,    9,    7, // file server
        0xFE, 0x05, 0x02, 0x51, 0x45, 7,    1,                   // tagging
        0x00, 0x00,                                              // end
    };
    EXPECT_EQ(expected, BuildUnit(items));
}

TEST(LLDPBuild, FailsWhenTheUnitDoesNotFit)
{
    TlvBuilderClass builder;
    builder.Create(LLDP::kTlvTypeCount);
    ASSERT_TRUE(LLDP::InstallFrameCallbacks(builder));
    // The table has kTlvTypeCount slots, so this index is the first one past the end.
    EXPECT_EQ(-1, builder.SetCallback(LLDP::kTlvTypeCount, nullptr));
    uint8_t buffer[40];
    size_t length = 0;
    // The name TLV alone takes 62 bytes, 2 of header and 60 of text, so it cannot fit into 40
    // whatever precedes it.
    const CLLDPItems items = Items({{CLLDPItems::SYSTEM_NAME, std::string(60, 'n')}});
    EXPECT_EQ(-1, builder.Build(nullptr, buffer, sizeof buffer, length, items, LLDP::kTlvTypeCount - 1));
}

TEST(LLDPItemsForms, NumbersFlagsAddressesAndTexts)
{
    CLLDPItems items;
    // Set answers whether the item number exists, not whether the text is well formed: 12a is
    // stored, and the number read back is -1.
    EXPECT_TRUE(items.Set(CLLDPItems::VLAN_ID, "0x1F"));
    EXPECT_EQ(31, items.Int(CLLDPItems::VLAN_ID));
    EXPECT_TRUE(items.Set(CLLDPItems::VLAN_ID, "12a"));
    EXPECT_EQ(-1, items.Int(CLLDPItems::VLAN_ID));
    EXPECT_TRUE(items.Set(CLLDPItems::TAGGING, "yes"));
    EXPECT_TRUE(items.Flag(CLLDPItems::TAGGING));
    // An empty address text reads as address 0.
    EXPECT_TRUE(items.Set(CLLDPItems::OWN_ADDRESS, ""));
    EXPECT_EQ(0u, items.Address(CLLDPItems::OWN_ADDRESS));
    // An item never set and one set to an empty text differ: the second counts as having a text.
    EXPECT_FALSE(items.HasText(CLLDPItems::MODEL));
    EXPECT_TRUE(items.Set(CLLDPItems::MODEL, ""));
    EXPECT_TRUE(items.HasText(CLLDPItems::MODEL));
    // 28, 30, 37 and 39 are gaps in the item numbering; 1000 lies far beyond it.
    for (unsigned unused : {28u, 30u, 37u, 39u, 1000u})
        EXPECT_FALSE(items.Set(unused, "1")) << unused;
}

} // namespace

TEST(LLDPRawLinkFrame, HeaderThenUnitPaddedToTheMinimum)
{
    const CLLDPRawLink::Mac source = {0x00, 0x1B, 0x4F, 0x12, 0x34, 0x56};
    // Destination, source and EtherType: the LLDP multicast address 01:80:C2:00:00:0E, the given
    // MAC, then 0x88CC.
    const std::vector<uint8_t> header = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x0E, 0x00,
                                         0x1B, 0x4F, 0x12, 0x34, 0x56, 0x88, 0xCC};
    // A unit of 46 bytes or more needs no padding.
    for (const size_t unitSize : {0, 10, 45, 46, 100}) {
        // The fill byte is not zero, so unit bytes cannot pass for padding in the last check.
        const std::vector<uint8_t> unit(unitSize, 0xAB);
        const std::vector<uint8_t> frame = CLLDPRawLink::Frame(unit, source);
        ASSERT_EQ(frame.size(), std::max<size_t>(14 + unitSize, 60)) << unitSize;
        EXPECT_EQ(std::vector<uint8_t>(frame.begin(), frame.begin() + 14), header) << unitSize;
        EXPECT_EQ(std::vector<uint8_t>(frame.begin() + 14, frame.begin() + 14 + unitSize), unit) << unitSize;
        EXPECT_TRUE(std::all_of(frame.begin() + 14 + unitSize, frame.end(), [](uint8_t b) { return b == 0; }))
            << unitSize;
    }
}
