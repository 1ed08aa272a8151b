// The user's video bit rate against the test gatekeeper over the real
// call-signalling channel: nothing goes out before the call server has
// agreed to the video feature; afterwards a Facility carries the feature
// set and the video feature's generic data with both rates in one number,
// as tshark reads it.
#include "manager/h323/FeatureNegotiator.h"
#include "manager/h323/GenericDataValue.h"
#include "manager/h323/h245/H245Controller.h"
#include "signal/dorvanix/QxQ931.h"
#include "testing/LogCapture.h"
#include "testing/PduDissector.h"
#include "testing/RequirePeer.h"
#include "testing/WaitUntil.h"
#include "testing/h323call/GatekeeperChannel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Message = TestPeers::CGatekeeperCallSignalling::SMessage;

class UserVideoBitRate : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QxASN1InitLibrary(), 0u);
        controller.SetFeatureNegotiator(&negotiator);
        controller.SetFeatureSender([this](uint32_t mask, const std::vector<H323::GenericData>& elements) {
            link.channel.ModifyFeatureSet(mask, H323::FeatureSetElement(), elements);
        });
        link.host.negotiator = &negotiator;
        ASSERT_TRUE(link.Connect(link.host));
    }

    // The call server's replacement set with the video feature supported.
    void GrantVideoFeature()
    {
        H323::FeatureSetElement granted;
        granted.replacementFeatureSet = true;
        granted.presence = H323::FeatureSetElement::kSupportedPresent;
        granted.supportedFeatures.resize(1);
        granted.supportedFeatures[0].id = H323::GenericIdentifier::Oid(H323::QZFIdentifier());
        ASSERT_TRUE(negotiator.IsSupportedReplacement(granted, false));
        ASSERT_TRUE(negotiator.IsFeatureNegotiated(H323::kFeatureQZF));
    }

    std::vector<Message> Facilities(size_t count)
    {
        std::vector<Message> found;
        TestThreads::WaitUntil([&] {
            found.clear();
            for (const Message& message : link.gatekeeper.Received())
                if (message.type == QX_Q931_FACILITY)
                    found.push_back(message);
            return found.size() >= count;
        });
        return found;
    }

    H323::FeatureNegotiatorController negotiator{H323::kFeatureQZF | H323::kFeatureEFC};
    h323call::CGatekeeperChannel link;
    H245::CH245Controller controller;
};

TEST_F(UserVideoBitRate, GoesToTheCallServerAsVideoFeatureDataOnlyOnceTheFeatureIsNegotiated)
{
    LogCapture log;
    EXPECT_FALSE(controller.ModifyUserVideoBitRate(700, 300)) << "the server has not agreed to video";
    EXPECT_FALSE(log.Contains("ModifyUserVideoBitRate"));

    GrantVideoFeature();
    EXPECT_TRUE(controller.ModifyUserVideoBitRate(1000, 500));
    EXPECT_TRUE(log.Contains("H245: H245Controller::ModifyUserVideoBitRate: Inbound 1000, Outbound 500\n"));

    // The one Facility is the second request's.
    const std::vector<Message> facilities = Facilities(1);
    ASSERT_EQ(facilities.size(), 1u);
    const asn1per::Value& pdu = facilities[0].Pdu();
    // Beside the channel's own sub-feature elements, the one with the rates.
    std::vector<H323::GenericData> rates;
    for (const asn1per::Value& item : pdu.At("genericData").items) {
        H323::GenericData data;
        ASSERT_TRUE(H323::GenericDataFromValue(item, data));
        if (data.parameters.size() == 1 && data.parameters[0].hasContent)
            rates.push_back(data);
    }
    ASSERT_EQ(rates.size(), 1u);
    EXPECT_TRUE(rates[0].id.IsOid(H323::QZFIdentifier()));
    EXPECT_TRUE(rates[0].parameters[0].id.IsStandard(6));
    EXPECT_EQ(rates[0].parameters[0].content.kind, H323::Content::kNumber32);
    const uint32_t both = (1000u << 17) | (500u << 1);
    EXPECT_EQ(rates[0].parameters[0].content.number, both);
    EXPECT_EQ(facilities[0].BodyValue().At("featureSet").At("replacementFeatureSet").number, 0)
        << "the station's own set, not a replacement";

    std::string why;
    if (!TestPeers::CPduDissector::Available(why))
        QELTO_PEER_MISSING() << why;
    TestPeers::CPduDissector dissector("q931.tpkt", link.gatekeeper.Packets());
    EXPECT_EQ(dissector.Problems(), "");
    std::vector<std::string> facilityLines;
    for (const std::string& line : dissector.Fields({"q931.message_type", "h225.number32"}))
        if (line.rfind("0x62\t", 0) == 0)
            facilityLines.push_back(line);
    EXPECT_EQ(facilityLines, std::vector<std::string>{"0x62\t" + std::to_string(both)});
}

} // namespace
