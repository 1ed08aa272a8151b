/*
 * These tests pin down how QoS settings behave when they are copied, printed and sent over the
 * wire. A shared helper fills an audio record with distinctive values, which the copy and dump
 * tests then compare field by field or as whole text. The last test encodes a parameter record
 * into an ASN.1 value list, adds an entry that is too short, and decodes the list again.
 */
#include "manager/h323/QoSInfo.h"
#include "manager/h323/QoSParameter.h"

#include "asn1per/Schema.h"
#include "asn1per/Value.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using H323::QoSInfo;

QoSInfo MarkedAudio()
{
    QoSInfo audio(QoSInfo::kAudio);
    audio.dscp = 46;
    audio.priority = 6;
    audio.udpPortLow = 20000;
    audio.udpPortHigh = 20100;
    audio.rtcpMonitorAddress = L"127.0.0.9";
    return audio;
}

TEST(QoSInfoTest, TheCopyIsOfNoMediaTypeAndAnAssignmentKeepsTheTargetsType)
{
    // The type is the one field checked here that does not travel: the copy reads kUnknown
    // although its source is kAudio, while the DSCP, port and address come across.
    const QoSInfo audio = MarkedAudio();
    const QoSInfo copy(audio);
    EXPECT_EQ(copy.mediaType, QoSInfo::kUnknown);
    EXPECT_EQ(copy.dscp, 46);
    EXPECT_EQ(copy.udpPortHigh, 20100);
    EXPECT_EQ(copy.rtcpMonitorAddress, Utils::CStringW(L"127.0.0.9"));

    // Assignment differs from copying, because the target already has a type and must keep it
    // while taking the other values.
    QoSInfo video(QoSInfo::kVideo);
    video = audio;
    EXPECT_EQ(video.mediaType, QoSInfo::kVideo);
    EXPECT_EQ(video.priority, 6);
    EXPECT_EQ(video.udpPortLow, 20000);
}

TEST(QoSInfoTest, DumpNamesTheTypeAndWhatIsDisabled)
{
    // A default record still prints both ports, as 0, but has no RSVP lines; those appear below
    // once rsvpEnabled is set.
    EXPECT_EQ(std::wstring(QoSInfo(QoSInfo::kControl).Dump().GetString()),
              L"QOS: QoSInfo Media type CONTROL\n\tDiffserv disabled.\n\t802.1p tagging disabled.\n"
              L"\tVLAN ID disabled.\n\tUDP Port High 0\n\tUDP Port Low 0\n");
    QoSInfo audio = MarkedAudio();
    audio.vlanId = 12;
    audio.rsvpEnabled = true;
    audio.rsvpType = 0;
    EXPECT_EQ(std::wstring(audio.Dump().GetString()),
              L"QOS: QoSInfo Media type AUDIO\n\tDiffserv DSCP 46\n\t802.1p Tag 6\n\tVLAN ID 12\n"
              L"\tUDP Port High 20100\n\tUDP Port Low 20000\n\tRSVP Type 0\n\tRSVP Resv Interval -1\n");
    // 7 stands for a type without a name. Searching backwards from position 0 can match only at
    // the start, so this checks the first line and ignores the rest.
    EXPECT_EQ(std::wstring(QoSInfo(7).Dump().GetString()).rfind(L"QOS: QoSInfo Media type UNKNOWN\n", 0), 0u);
}

TEST(QoSParameterTest, RecordsSurviveTheirOctetsAndShortEntriesAreLeftOut)
{
    H323::SQoSParameter sent;
    sent.flags = H323::SQoSParameter::kDscp | H323::SQoSParameter::kPortRange | H323::SQoSParameter::kRtcp |
                 H323::SQoSParameter::kRsvp;
    sent.type = 0x0102;
    // The values are chosen to expose lost or swapped bytes: 0xA00B and 40000 exceed the signed
    // 16-bit range, and 300 does not fit in one octet.
    sent.tag = 0xA00B;
    sent.dscp = 300;
    sent.portLow = 40000;
    sent.portHigh = 40999;
    sent.rtcp = {H323::SRTCPParameters::kMonitor, true, {10, 1, 2, 3}, 5005, 7};
    sent.rsvp = {H323::SRSVPParameters::kProfile, true, 2, 0x1234, 9};
    asn1per::Value list = asn1per::Value::Of(asn1per::BuiltInSchema(), "H225-EXT", "QoSParameterValues");
    H323::EncodeQoSParameter(sent, list.Append());
    // This entry has 15 key octets and 16 data octets, all zero. Two entries go in and one record
    // must come out.
    asn1per::Value& shortEntry = list.Append();
    shortEntry.Set("key").octets.assign(15, 0);
    shortEntry.Set("data").octets.assign(16, 0);

    const std::vector<H323::SQoSParameter> read = H323::DecodeQoSParameters(list);
    // The assertion ends the test on a wrong count, so read[0] is never taken from an empty
    // vector.
    ASSERT_EQ(read.size(), 1u);
    const H323::SQoSParameter& got = read[0];
    EXPECT_EQ(got.flags, sent.flags);
    EXPECT_EQ(got.type, 0x0102);
    EXPECT_EQ(got.tag, 0xA00B);
    EXPECT_EQ(got.dscp, 300);
    EXPECT_EQ(got.portLow, 40000);
    EXPECT_EQ(got.portHigh, 40999);
    EXPECT_EQ(got.rtcp.monitorAddress, (std::vector<uint8_t>{10, 1, 2, 3}));
    EXPECT_EQ(got.rtcp.monitorPort, 5005);
    EXPECT_EQ(got.rtcp.period, 7);
    EXPECT_TRUE(got.rtcp.enabled);
    EXPECT_EQ(got.rsvp.profile, 2);
    EXPECT_EQ(got.rsvp.refreshInterval, 0x1234);
    EXPECT_EQ(got.rsvp.failedRetry, 9);
}

} // namespace
