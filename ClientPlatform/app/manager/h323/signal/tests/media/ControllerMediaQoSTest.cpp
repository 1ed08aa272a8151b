// The call server's audio QoS record in the login acceptance, through the
// RAS client and the registration controller, marks the RTP socket of the
// next fast-start call: the real media manager over the voice engine sends
// to the test gatekeeper's sink from a socket whose IP_TOS carries the DSCP.
#include "manager/h323/signal/H323Controller.h"

#include "manager/h323/h245/H245Controller.h"
#include "manager/h323/signal/tests/QoSRegistration.h"
#include "testing/SocketMarks.h"
#include "testing/h323/FastStartAnswer.h"
#include "testing/h323/RtpSink.h"
#include "testing/h323/StationAudio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ControllerMediaQoS, TheServersAudioDscpMarksTheRtpSocketOfAFastStartCall)
{
    TestPeers::CStationAudio station;
    ASSERT_NO_FATAL_FAILURE(station.Start(false));
    Config::CConfigurationManager& configuration = *Config::CConfigurationManager::GetInstance();
    H245::CH245Controller& h245 = H245::CH245Controller::GetInstance();
    h245.SetFacilitySender([](const std::vector<std::vector<uint8_t>>&) {});
    H245::SAudioSettings settings;
    settings.localAddress = L"127.0.0.1";
    ASSERT_TRUE(h245.Initialize(false, station.media.get(), settings));

    // Registration: the login acceptance names DSCP 26 for audio (the
    // configuration's own is 46).
    ControllerTest::CQoSRegistration registration(configuration);
    registration.controller.SetMediaConfiguration(&configuration);
    ASSERT_NO_FATAL_FAILURE(registration.Register("2:26"));

    // The call: the gatekeeper's plain pair toward its sink.
    TestPeers::CRtpSink sink;
    ASSERT_TRUE(h245.openMediaInResources(0x0100007F, 0x0100007F, 0x0100007F));
    asn1per::Value setup = asn1per::Value::Of(asn1per::BuiltInSchema(), "H323-MESSAGES", "Setup-UUIE");
    asn1per::Value& proposal = setup.Set("fastStart");
    ASSERT_TRUE(h245.prepareFastStartProposal(proposal));
    asn1per::Value answer = setup;
    ASSERT_TRUE(TestPeers::CFastStartAnswer::Answer(proposal, false, 0x7F000001, sink.Port(), nullptr, {}, {},
                                                    answer.Set("fastStart")));
    ASSERT_EQ(h245.processFastStart(answer.At("fastStart"), false), 0);
    EXPECT_GE(sink.Collect(20, 15000), 20);
    const uint16_t rtpPort = h245.Audio().CallInfo().mediaSession.GetAudioConnection()->localAddress.GetPort();
    EXPECT_EQ(TestSockets::TypeOfServiceAt(SOCK_DGRAM, rtpPort), 26 << 2);

    h245.Audio().StopMedia(false);
    h245.closeMediaInResources();
    registration.Unregister();
}

} // namespace
