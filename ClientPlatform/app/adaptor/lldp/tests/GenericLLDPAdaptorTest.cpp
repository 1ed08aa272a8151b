// The LLDP adaptor over a configuration manager holding the program's
// parameter table: items from parameter changes, the published unit, and
// received units applied with the LLDP event's outcome.
#include "adaptor/lldp/GenericLLDPAdaptor.h"
#include "adaptor/lldp/tests/LLDPUnits.h"
#include "core/params/ParameterNumbers.h"
#include "testing/BusCapture.h"
#include "testing/LogCapture.h"
#include "testing/TestConfiguration.h"
#include "testing/WaitUntil.h"
#include "manager/config/ConfigurationManager.h"
#include "message/NetworkMessages.h"

#include <gtest/gtest.h>

namespace {

using LLDPUnits::Bytes;
namespace Param = Config::Param;

// Keeps the status and a copy of the data of each read under one mutex, so that equal indexes in
// both vectors belong to the same read. A test must take the same lock before looking at them.
class RecordingObserver : public IConfigDataObserver {
public:
    void OnConfigDataRead(CAdaptorInfo, int32_t status, CConfigData* data) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        statuses.push_back(status);
        reads.push_back(*data);
    }
    void OnConfigDataWrite(CAdaptorInfo, int32_t) override {}

    std::mutex mutex;
    std::vector<int32_t> statuses;
    std::vector<CConfigData> reads;
};

class GenericLLDPAdaptorTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(TestConfig::LoadParameterTable(m_configuration)); }

    // The unit last published as LLDPTransmitContent.
    Bytes Published()
    {
        // An unset parameter reads as an empty text and so gives an empty unit.
        const Utils::CStringW text = m_configuration.GetStringValue(Param::LLDPTransmitContent, L"");
        std::vector<unsigned char> bytes = m_configuration.DecodeBinaryValue(text, text.GetLength());
        // The text holds two characters per byte, so half its length is the size of the unit; the
        // resize makes the comparison cover exactly that many bytes.
        bytes.resize(static_cast<size_t>(text.GetLength() / 2));
        return Bytes(bytes.begin(), bytes.end());
    }

    // The unit as LLDPReceiveContent: the manager's update event reaches the
    // adaptor's listener, which applies it.
    void Receive(const Bytes& unit)
    {
        m_configuration.SetParameter(Param::LLDPReceiveContent,
                                     m_configuration.EncodeBinaryValue(unit.data(), static_cast<int>(unit.size())),
                                     false, true);
    }

    // Declared before the adaptor, which is constructed with a reference to it; members are
    // destroyed in reverse order, so the configuration also outlives the adaptor.
    Config::CConfigurationManager m_configuration;
    CGenericLLDPAdaptor m_adaptor{m_configuration};
};

TEST_F(GenericLLDPAdaptorTest, ItemsExistFromTheFirstInitialize)
{
    // Before Initialize the state is -1 and SetItem refuses even a valid item number; the same
    // call succeeds afterwards.
    EXPECT_EQ(-1, m_adaptor.GetState());
    EXPECT_FALSE(m_adaptor.SetItem(CLLDPItems::SYSTEM_NAME, L"desk"));
    ASSERT_TRUE(m_adaptor.Initialize(0));
    EXPECT_EQ(0, m_adaptor.GetState());
    EXPECT_EQ(0, m_adaptor.GetMode()) << "LLDPEnabled 0 still initialises";
    EXPECT_TRUE(m_adaptor.SetItem(CLLDPItems::SYSTEM_NAME, L"desk"));
    // Item 30 is one of the numbers the item store does not use, so it is refused although the
    // items now exist.
    EXPECT_FALSE(m_adaptor.SetItem(30, L"1"));
    EXPECT_EQ(0, m_adaptor.StartConfigDataRead());
    EXPECT_EQ(1, m_adaptor.GetState());
    // A write request is answered with 5, not with the 0 that a read start returns.
    EXPECT_EQ(5, m_adaptor.StartConfigDataWrite(CConfigData()));
    EXPECT_EQ(Config::eLLDP, m_adaptor.GetDataSource());
    EXPECT_TRUE(m_adaptor.GetName() == L"LLDPData");
}

TEST_F(GenericLLDPAdaptorTest, ParameterChangesRebuildThePublishedUnit)
{
    ASSERT_TRUE(m_adaptor.Initialize(1));
    const struct {
        int32_t parameter;
        const wchar_t* value;
        unsigned tlv;
        const LLDP::Oui* oui;
        uint8_t subtype;
        Bytes expected;
    } cases[] = {
        {Param::LLDPSystemName, L"desk-9", LLDP::TLV_SYSTEM_NAME, nullptr, 0, LLDPUnits::Text("desk-9")},
        {Param::OwnMacAddress,
         L"00:1b:4f:12:34:56",
         LLDP::TLV_PORT_ID,
         nullptr,
         0,
         {3, 0x00, 0x1B, 0x4F, 0x12, 0x34, 0x56}},
        {Param::LLDPTimeToLive, L"90", LLDP::TLV_TTL, nullptr, 0, {0, 90}},
        {Param::SipProxyServerInUse,
         L"10.0.0.9",
         LLDP::TLV_ORG_SPECIFIC,
         &LLDP::kOuiMaker,
         LLDP::kMakerSipProxy,
         {10, 0, 0, 9}},
        {Param::HTTPFileServerInUse,
         L"10.0.0.5",
         LLDP::TLV_ORG_SPECIFIC,
         &LLDP::kOuiMaker,
         LLDP::kMakerFileServer,
         {10, 0, 0, 5}},
        {Param::TLSFileServerInUse,
         L"10.0.0.6",
         LLDP::TLV_ORG_SPECIFIC,
         &LLDP::kOuiMaker,
         LLDP::kMakerFileServer,
         {10, 0, 0, 6}},
        {Param::TLSFileServerInUse,
         L"0.0.0.0",
         LLDP::TLV_ORG_SPECIFIC,
         &LLDP::kOuiMaker,
         LLDP::kMakerFileServer,
         {10, 0, 0, 5}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(0, m_configuration.SetParameter(c.parameter, c.value, false, true)) << c.parameter;
        // The adaptor is told directly, so the check that follows need not wait for the listener
        // to deliver the change.
        m_adaptor.OnParameterUpdated(c.parameter);
        EXPECT_EQ(c.expected, LLDPUnits::Find(Published(), c.tlv, c.oui, c.subtype)) << c.parameter;
    }
    // The updates alone bring the state to 1; this test makes no StartConfigDataRead call.
    EXPECT_EQ(1, m_adaptor.GetState());
}

TEST_F(GenericLLDPAdaptorTest, OtherUpdatesAreLoggedAndChangeNothing)
{
    ASSERT_TRUE(m_adaptor.Initialize(1));
    LogCapture log;
    // -1 stands for no parameter at all, while UseDHCP is a real one that the unit is not built
    // from; the two take different log lines.
    m_adaptor.OnParameterUpdated(-1);
    m_adaptor.OnParameterUpdated(Param::UseDHCP);
    EXPECT_TRUE(log.Contains("OnMessageReceived(): Received some Undefined parameter."));
    EXPECT_TRUE(log.Contains("OnMessageReceived(): Received some UnWanted parameter."));
    EXPECT_TRUE(m_configuration.GetStringValue(Param::LLDPTransmitContent, L"").IsEmpty()) << "no rebuild";
}

TEST_F(GenericLLDPAdaptorTest, AReceivedUnitIsAppliedAndReported)
{
    ASSERT_TRUE(m_adaptor.Initialize(1));
    RecordingObserver observer;
    m_adaptor.SetConfigDataObserver(&observer);
    TestBus::BusCapture bus;
    // No own address: the receive condition holds.
    Receive(LLDPUnits::Unit({LLDPUnits::Head(), LLDPUnits::Policy(1, true, 100, 6, 46)}));
    // The second unit is held back until the first has been reported, so that events[0] and
    // events[1] can be matched to their units.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return bus.Of<Msg::CLLDPEvent>().size() == 1; }));
    Receive(LLDPUnits::Unit({LLDPUnits::Head()}));
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return bus.Of<Msg::CLLDPEvent>().size() == 2; }));
    // The observer is a local and the adaptor belongs to the fixture, so the pointer has to be
    // withdrawn before this function returns.
    m_adaptor.ClearConfigDataObserver(&observer);
    std::lock_guard<std::mutex> lock(observer.mutex);
    // Two units but one read: the second carries the mandatory head alone, so it yields an event
    // and no data for the observer.
    ASSERT_EQ(1u, observer.reads.size());
    EXPECT_EQ(0, observer.statuses[0]);
    // The voice policy sets four parameters: the QoS mode, the VLAN 100, the audio priority 6 and
    // the audio DSCP 46.
    EXPECT_EQ(4u, observer.reads[0].parameters.GetSize());
    const auto events = bus.Of<Msg::CLLDPEvent>();
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(0, events[0]->eventType);
    EXPECT_EQ(0, events[0]->statusCode);
    EXPECT_EQ(-1, events[1]->eventType) << "nothing learnt";
    EXPECT_EQ(1, events[1]->statusCode);
}

} // namespace
