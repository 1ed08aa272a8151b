// The station's LLDP against independent judges: tshark's LLDP dissector
// reads every field of a unit we build, and lldpd, on the far end of a veth
// pair in the test's own network namespace, sends units we read and learns
// us as its neighbour from the units we send, through the raw link alone and
// with the adaptor on the wire.
#include "adaptor/lldp/GenericLLDPAdaptor.h"
#include "adaptor/lldp/LLDPParser.h"
#include "adaptor/lldp/LLDPRawLink.h"
#include "adaptor/lldp/LLDPWire.h"
#include "adaptor/lldp/tests/LLDPUnits.h"
#include "core/params/ParameterNumbers.h"
#include "testing/BusCapture.h"
#include "testing/LldpdPeer.h"
#include "testing/RequirePeer.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestConfiguration.h"
#include "testing/VethPair.h"
#include "testing/WaitUntil.h"
#include "manager/config/ConfigurationManager.h"
#include "message/NetworkMessages.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

std::vector<uint8_t> StationUnit()
{
    return LLDPUnits::BuildUnit(LLDPUnits::StationItems());
}

// A capture file (pcap, Ethernet) holding the one frame.
void WritePcap(const std::string& path, const std::vector<uint8_t>& frame)
{
    const uint32_t header[] = {0xA1B2C3D4, 0x00040002, 0, 0, 65535, 1};
    const uint32_t record[] = {1, 0, static_cast<uint32_t>(frame.size()), static_cast<uint32_t>(frame.size())};
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    out.write(reinterpret_cast<const char*>(record), sizeof record);
    out.write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
}

// The fields' values in one read of the capture; each field's occurrences
// joined by ",".
std::vector<std::string> TsharkFields(const std::string& capture, const std::vector<std::string>& fields,
                                      const std::string& folder)
{
    std::vector<std::string> args = {"tshark",       "-r", capture,        "-T", "fields",     "-E",
                                     "occurrence=a", "-E", "aggregator=,", "-E", "separator=|"};
    for (const std::string& field : fields)
        args.insert(args.end(), {"-e", field});
    const std::string output = folder + "/fields.txt";
    TestPeers::CPeerProcess reader;
    std::string error;
    if (!reader.Spawn(args, error, output) || reader.WaitExit(30000) != 0)
        return {"tshark failed: " + error};
    // The fields' line is the last one: notes such as running as root come
    // first.
    std::istringstream lines(TestFiles::ReadFileText(output));
    std::string line;
    std::string last;
    while (std::getline(lines, line))
        last = line;
    std::vector<std::string> values;
    std::istringstream split(last);
    std::string value;
    while (std::getline(split, value, '|'))
        values.push_back(value);
    values.resize(fields.size());
    return values;
}

TEST(LLDPTshark, ReadsEveryFieldOfOurUnit)
{
    if (access("/usr/bin/tshark", X_OK) != 0)
        QELTO_PEER_MISSING() << "tshark is not installed";
    TempDir folder;
    const std::string capture = folder.Path() + "/unit.pcap";
    WritePcap(capture, CLLDPRawLink::Frame(StationUnit(), {0x00, 0x1B, 0x4F, 0x12, 0x34, 0x56}));
    const struct {
        const char* field;
        const char* value;
    } fields[] = {
        {"eth.type", "0x88cc"},
        {"eth.dst", "01:80:c2:00:00:0e"},
        {"lldp.chassis.subtype", "5"},
        {"lldp.chassis.id.ip4", "10.1.2.3"},
        {"lldp.port.subtype", "3"},
        {"lldp.port.id.mac", "00:1b:4f:12:34:56"},
        {"lldp.time_to_live", "120"},
        {"lldp.tlv.system.name", "desk"},
        {"lldp.tlv.system_cap", "0x0020"},
        {"lldp.tlv.enable_system_cap", "0x0020"},
        {"lldp.mgn.addr.ip4", "10.1.2.4"},
        {"lldp.mgn.interface.subtype", "3"},
        {"lldp.mgn.interface.number", "1"},
        {"lldp.mgn.obj.id", "1.3.6.1.4.1.12345.1.69.6.2"},
        {"lldp.ieee.802_3.mac_phy_auto_neg_status", "0x03"},
        {"lldp.ieee.802_3.pmd_auto_neg_advertised_caps", "0x0020"},
        {"lldp.ieee.802_3.pmd_mau_type", "0x0010"},
        {"lldp.media.subtype.caps", "0x0023"},
        {"lldp.media.subtype.class", "3"},
        {"lldp.media.app_type", "1,2"},
        {"lldp.media.tag_flag", "1,1"},
        {"lldp.media.vlan_id", "100,100"},
        {"lldp.media.l2_prio", "6,3"},
        {"lldp.media.dscp", "46,24"},
        {"lldp.media.hardware", "Q420D"},
        {"lldp.media.firmware", "FW1"},
        {"lldp.media.software", "AP2"},
        {"lldp.media.sn", "SN7"},
        {"lldp.media.manufacturer", "Mk"},
        {"lldp.media.model", "Q420"},
        // IEEE 802.3 (0x00120f), nine LLDP-MED TLVs (0x0012bb), six of the maker
        // (0x025145), whose contents tshark shows as bytes: the power TLV
        // (typical 4 and maximum 13, least significant byte first), the SIP
        // proxy, own address, mask and router, the call-notification server,
        // the file server and the tagging byte.
        {"lldp.orgtlv.oui",
         "4623,4795,4795,4795,4795,4795,4795,4795,4795,4795,151877,151877,151877,151877,151877,151877"},
        {"lldp.unknown_subtype.content", "0004000d00,0a010909,0a010203ffffff000a010201,0a010908,0a010907,01"},
    };
    std::vector<std::string> names;
    for (const auto& f : fields)
        names.push_back(f.field);
    const std::vector<std::string> values = TsharkFields(capture, names, folder.Path());
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(fields[i].value, values[i]) << names[i];
}

} // namespace

namespace {

// lldpd on "lldp1", the station's link on "lldp0".
class LLDPWithLldpd : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            QELTO_PEER_MISSING() << "a veth pair needs root (CTest runs each program in its own namespace)";
        std::string error;
        if (!m_pair.Create("lldp0", "lldp1", error))
            QELTO_PEER_MISSING() << "no veth pair: " << error;
        if (!m_lldpd.Start("lldp1",
                           {"configure system hostname switch-7", "configure lldp tx-interval 1",
                            "configure med policy application voice tagged vlan 300 priority voice dscp 46",
                            "configure med policy application voice-signaling tagged vlan 300 priority video dscp 24"},
                           error))
            QELTO_PEER_MISSING() << "lldpd: " << error;
        ASSERT_TRUE(m_link.Open("lldp0"));
    }

    TestPeers::CVethPair m_pair;
    TestPeers::CLldpdPeer m_lldpd;
    CLLDPRawLink m_link;
};

TEST_F(LLDPWithLldpd, ItsUnitsAreReadIntoTheReceivedValues)
{
    CLLDPParser parser;
    std::optional<CLLDPReceivedValues> received;
    std::vector<uint8_t> unit;
    CLLDPRawLink::Mac source{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // lldpd's first units may come before its policies are set: read until
    // one carries them.
    while (std::chrono::steady_clock::now() < deadline && (!received || received->policies.size() < 2)) {
        ASSERT_EQ(CLLDPRawLink::Received::Unit, m_link.Receive(unit, source, 30000)) << m_lldpd.Log();
        ASSERT_TRUE(
            parser.Parse(unit.data(), unit.size(), [&](const CLLDPReceivedValues& values) { received = values; }));
    }
    ASSERT_TRUE(received) << m_lldpd.Log();
    ASSERT_EQ(2u, received->policies.size()) << m_lldpd.Log();
    const struct {
        uint8_t application;
        uint8_t priority;
        uint8_t dscp;
    } expected[] = {{1, 5, 46}, {2, 4, 24}};
    for (const auto& e : expected) {
        const auto policy =
            std::find_if(received->policies.begin(), received->policies.end(),
                         [&](const CLLDPNetworkPolicy& p) { return p.applicationType == e.application; });
        ASSERT_NE(received->policies.end(), policy) << int(e.application);
        EXPECT_TRUE(policy->tagged);
        EXPECT_FALSE(policy->unknown);
        EXPECT_EQ(300, policy->vlanId);
        EXPECT_EQ(e.priority, policy->priority);
        EXPECT_EQ(e.dscp, policy->dscp);
    }
    const auto& names = parser.Entries(LLDP::TLV_SYSTEM_NAME);
    ASSERT_EQ(1u, names.size());
    EXPECT_EQ("switch-7", std::string(names.front().value.begin(), names.front().value.end()));
    // The chassis is lldpd's interface MAC, which is also the frame's source.
    const auto& chassis = parser.Entries(LLDP::TLV_CHASSIS_ID);
    ASSERT_EQ(1u, chassis.size());
    ASSERT_EQ(7u, chassis.front().value.size());
    EXPECT_EQ(4, chassis.front().value[0]);
    EXPECT_TRUE(std::equal(source.begin(), source.end(), chassis.front().value.begin() + 1));
}

TEST_F(LLDPWithLldpd, ItSeesTheStationAsItsNeighbour)
{
    const std::vector<uint8_t> unit = StationUnit();
    std::string neighbors;
    // lldpd may set up its interface after its control socket answers: the
    // unit is sent again until it is known.
    const bool known = TestThreads::WaitUntil([&] {
        m_link.Send(unit);
        neighbors = m_lldpd.Neighbors();
        return neighbors.find("10.1.2.3") != std::string::npos;
    });
    ASSERT_TRUE(known) << neighbors << m_lldpd.Log();
    for (const char* line : {"lldp.lldp1.chassis.mgmt-ip=10.1.2.4", "lldp.lldp1.chassis.name=desk",
                             "lldp.lldp1.port.mac=00:1b:4f:12:34:56",
                             "lldp.lldp1.lldp-med.device-type=Communication Device Endpoint (Class III)",
                             "lldp.lldp1.lldp-med.policy.vlan.vid=100"})
        EXPECT_NE(std::string::npos, neighbors.find(line)) << line << "\n" << neighbors;
}

} // namespace

namespace {

// The whole station side: the adaptor over a configuration manager, its
// published unit put on the wire, lldpd's units applied with LLDP
// precedence.
TEST_F(LLDPWithLldpd, TheAdaptorOnTheWireTalksToLldpd)
{
    TempDir home;
    ScopedEnv homeVariable("QELTO_AGENT_HOME", home.Path().c_str());
    Config::CConfigurationManager configuration;
    ASSERT_TRUE(TestConfig::LoadParameterTable(configuration));
    CGenericLLDPAdaptor adaptor(configuration);
    ASSERT_TRUE(adaptor.Initialize(1));
    // The items the adaptor manager copies in before the start (a time to
    // live of 0 would make every unit a shutdown unit).
    ASSERT_TRUE(adaptor.SetItem(CLLDPItems::TIME_TO_LIVE, L"120"));
    ASSERT_TRUE(adaptor.SetItem(CLLDPItems::MAC_ADDRESS, L"00:1b:4f:00:00:07"));
    adaptor.SetConfigDataObserver(&configuration);
    ASSERT_EQ(0, adaptor.Start());
    TestBus::BusCapture bus;
    CLLDPWire wire(configuration, "lldp0", 1000);
    ASSERT_TRUE(wire.Start());
    // The parameter's change reaches the adaptor's listener, which rebuilds
    // and publishes; the wire sends what is published.
    ASSERT_EQ(0, configuration.SetParameter(Config::Param::LLDPSystemName, L"desk-on-wire", false, true));

    std::string neighbors;
    EXPECT_TRUE(TestThreads::WaitUntil([&] {
        neighbors = m_lldpd.Neighbors();
        return neighbors.find("lldp.lldp1.chassis.name=desk-on-wire") != std::string::npos;
    })) << neighbors
        << m_lldpd.Log();
    EXPECT_NE(std::string::npos, neighbors.find("lldp.lldp1.port.mac=00:1b:4f:00:00:07")) << neighbors;

    // A unit's values are set one after another on the adaptor's thread:
    // both are awaited, as a reader between the two would see only the first.
    Utils::CStringW vlan, dscp;
    EXPECT_TRUE(TestThreads::WaitUntil([&] {
        return configuration.GetParameterValueFromSource(Config::Param::VlanId, Config::eLLDP, vlan) &&
               vlan == L"300" &&
               configuration.GetParameterValueFromSource(Config::Param::DscpForAudio, Config::eLLDP, dscp) &&
               dscp == L"46";
    })) << "VLAN " << vlan.GetString() << ", DSCP " << dscp.GetString();
    // The event reaches the bus on the listener's thread, after the values.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return !bus.Of<Msg::CLLDPEvent>().empty(); }));
    EXPECT_EQ(0, bus.Of<Msg::CLLDPEvent>().front()->statusCode);
    wire.Stop();
    adaptor.ClearConfigDataObserver(&configuration);
}

} // namespace
