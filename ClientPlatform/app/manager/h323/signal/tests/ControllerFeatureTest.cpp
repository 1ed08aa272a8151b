// The registration controller's feature negotiation and protocol log over
// the real RAS client against the test gatekeeper: the features the RRQ
// offers by the video settings (as tshark reads them) and the H.245 side
// told whether video is on, the set the RCF's replacement leaves negotiated
// and its end when the server closes or resets the call-signalling channel;
// the video feature's data reaching the H.245 side; "H323ASN1.txt" written only when the protocol log is switched on.
#include "manager/h323/signal/tests/ControllerFixture.h"

#include "manager/h323/ASN1Logger.h"
#include "manager/h323/h245/H245Controller.h"
#include "message/CallEventMessages.h"
#include "testing/PduDissector.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/pattern/TextPattern.h"

#include <filesystem>

namespace {

using ControllerTest::CControllerFixture;

class ControllerFeatureTest : public CControllerFixture {
protected:
    void Register(const char* scenario)
    {
        ASSERT_NO_FATAL_FAILURE(Run(scenario));
        ASSERT_EQ(Login(false), 0);
        ASSERT_TRUE(TestThreads::WaitUntil([&] { return reports.Saw("24:0"); }))
            << ::testing::PrintToString(reports.Reports());
    }
    bool Negotiated(uint32_t feature)
    {
        return Locked([&] { return controller.FeatureNegotiator()->IsFeatureNegotiated(feature); });
    }
};

struct SOfferedFeatures {
    bool video;
    // tshark's fields of the RRQ after its type: the replacement flag, the
    // counts of desired and supported features, their standard ids (the
    // EFC identifier 6, the video family's parameters 1, 4, 2, 6) and
    // whether the video family's identifier is there.
    const char* fields;
    bool videoFamily;
    // How the server ends the channel: a close, or a reset (the channel
    // failed).
    bool reset;
};

// The video family's object identifier as tshark prints it.
std::string VideoFamilyText()
{
    std::string text;
    for (uint32_t arc : H323::QZFIdentifier())
        text += (text.empty() ? "" : ".") + std::to_string(arc);
    return text;
}

class ControllerOfferedFeaturesTest : public ControllerFeatureTest,
                                      public ::testing::WithParamInterface<SOfferedFeatures> {};

TEST_P(ControllerOfferedFeaturesTest, TheRRQOffersTheFeaturesAndTheServersSetStaysNegotiatedUntilTheChannelCloses)
{
    const SOfferedFeatures& row = GetParam();
    config.videoEnabled = row.video;
    ASSERT_NO_FATAL_FAILURE(Register("feature-registration"));
    // The server supports Extended Fast Connect only.
    EXPECT_TRUE(Negotiated(H323::kFeatureEFC));
    EXPECT_FALSE(Negotiated(H323::kFeatureQZF));
    EXPECT_EQ(Locked([] { return H245::CH245Controller::GetInstance().IsVideoEnabled(); }), row.video);

    std::string why;
    if (TestPeers::CPduDissector::Available(why)) {
        TestPeers::CPduDissector dissector("h225.ras", gatekeeper.Datagrams());
        EXPECT_EQ(dissector.Problems(), "");
        std::string rrq;
        for (const std::string& line :
             dissector.Fields({"h225.RasMessage", "h225.replacementFeatureSet", "h225.desiredFeatures",
                               "h225.supportedFeatures", "h225.standard", "h225.oid"}))
            if (line.rfind("3\t", 0) == 0 && rrq.empty())
                rrq = line;
        const std::string oid = VideoFamilyText();
        EXPECT_EQ(rrq, std::string("3\t") + row.fields + (row.videoFamily ? oid + "," + oid : ""));
    } else {
        GTEST_LOG_(INFO) << why;
    }

    callSignalling.Close(row.reset);
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return !Negotiated(H323::kFeatureEFC); }));
}

INSTANTIATE_TEST_SUITE_P(Video, ControllerOfferedFeaturesTest,
                         ::testing::Values(SOfferedFeatures{false, "0\t1\t1\t6,6\t", false, false},
                                           SOfferedFeatures{true, "0\t2\t2\t1,4,2,6,6,1,4,2,6,6\t", true, true}));

TEST_F(ControllerFeatureTest, TheVideoFeatureDataOfTheServerReachTheH245Side)
{
    // Parameter 7 carries the maximum non-audio bit rate (100 bit/s), 9
    // says the call has too little bandwidth for video.
    H323::GenericData data;
    data.id = H323::GenericIdentifier::Oid(H323::QZFIdentifier());
    data.hasParameters = true;
    data.parameters.resize(2);
    data.parameters[0].id = H323::GenericIdentifier::Standard(7);
    data.parameters[0].hasContent = true;
    data.parameters[0].content.kind = H323::Content::kNumber32;
    data.parameters[0].content.number = 3840;
    data.parameters[1].id = H323::GenericIdentifier::Standard(9);
    H245::CH245Controller& h245 = H245::CH245Controller::GetInstance();
    ASSERT_TRUE(Locked([&] { return controller.FeatureNegotiator()->ProcessGenericData({data}); }));
    EXPECT_EQ(Locked([&] { return h245.Video().DetermineMaxBitRate(); }), 1920u) << "half the server's rate";
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return !bus.Of<Msg::CVideoSignalingIdleEvent>().empty(); }));
    EXPECT_EQ(bus.Of<Msg::CVideoSignalingIdleEvent>()[0]->videoidleReason, 2);
    Locked([&] {
        h245.SetMaxNonAudioBitRate(0);
        return true;
    });
}

class ControllerProtocolLogTest : public ControllerFeatureTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        config.protocolLogEnabled = GetParam();
        config.logDirectory = Utils::NarrowToWide(folder.Path().c_str());
        ControllerFeatureTest::SetUp();
    }
    void TearDown() override
    {
        ControllerFeatureTest::TearDown();
        H323::CASN1Logger::Instance().Stop();
    }
    std::string File() const { return folder.Path() + "/H323ASN1.txt"; }

    TempDir folder;
};

TEST_P(ControllerProtocolLogTest, ARegistrationIsWrittenToTheProtocolLogOnlyWhenItIsOn)
{
    ASSERT_NO_FATAL_FAILURE(Register("password-registration"));
    if (!GetParam()) {
        EXPECT_FALSE(std::filesystem::exists(File()));
        return;
    }
    const std::string text = TestFiles::ReadFileText(File());
    EXPECT_EQ(text.rfind("ASN1 Logging started\n", 0), 0u) << text.substr(0, 200);
    const std::string stamped(R"(\[\d\d/\d\d/\d{4} \d\d:\d\d:\d\d:\d{3}\] RasMessage ::= registrationRequest)");
    EXPECT_TRUE(TextPattern::Search(text, stamped));
    EXPECT_NE(text.find("] RasMessage ::= registrationConfirm"), std::string::npos);
    // The call-signalling channel's Setup.
    EXPECT_NE(text.find("] H323-UserInformation ::="), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Switch, ControllerProtocolLogTest, ::testing::Bool());

} // namespace
