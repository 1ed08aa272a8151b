// The session descriptions of the calls captured with baresip, plain and
// with SDES keys, audio and video: each reads into media records, those
// records build a description into the captured SIP message in place of
// the received one, and the stack reads that body back into the same
// records. tshark, an independent dissector, must find the messages so
// built well formed.
#include "SdpTesting.h"

#include "testing/RequirePeer.h"
#include "sip/testing/SipFixtures.h"
#include "sip/testing/SipWireCheck.h"

#include <gtest/gtest.h>

namespace ZHSIP {
namespace {

using namespace SdpTesting;
using com::qelto::sip::SipFixtureFile;

std::string Body(const std::string& message)
{
    const size_t end = message.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : message.substr(end + 4);
}

// Every field of the formats and the security lists, in order, as one text.
std::string Describe(CSdp& sdp)
{
    std::string text;
    for (int32_t i = 0; i < sdp.GetMediaCount(nullptr); ++i) {
        CSdpMedia& media = *sdp.GetMedia(i);
        text += std::string(media.m_mediaType.GetText()) + ' ' + std::to_string(media.m_port) + ' ' +
                media.m_transport.GetText() + ' ' + std::to_string(media.m_direction) + ' ' +
                media.m_connectionAddress.GetText() + '\n';
        auto params = [](const sLMFormatParamSet& format) {
            std::string list;
            for (int32_t p = 0; p < format.nParamCount; ++p)
                list +=
                    ' ' + FieldText(format.pParams[p].szFormatName) + '=' + FieldText(format.pParams[p].szFormatValue);
            return list;
        };
        for (const sLMAudioFormat& format : media.m_audioFormats)
            text += ' ' + FieldText(format.szPayloadType) + ' ' + FieldText(format.szEncodingName) + '/' +
                    std::to_string(format.nClockRate) + '/' + std::to_string(format.nChannels) + ' ' +
                    std::to_string(format.nPacketTime) + params(format) + '\n';
        for (const sLMVideoFormat& format : media.m_videoFormats)
            text += ' ' + FieldText(format.szPayloadType) + ' ' + FieldText(format.szEncodingName) + '/' +
                    std::to_string(format.nClockRate) + params(format) + '\n';
        for (sLMCryptoAttribute* crypto : InSdpOrder(media.m_cryptoAttributes)) {
            text += " crypto " + std::to_string(crypto->nTag) + ' ' + FieldText(crypto->szSuite) + " acap " +
                    std::to_string(crypto->nCapabilityId);
            for (sLMKeyParam* key = crypto->keyParams.First(); key != nullptr; key = crypto->keyParams.Next())
                text += ' ' + FieldText(key->szMethod) + ':' + Hex(key->keySalt, kKeySaltSize);
            text += '\n';
        }
        for (sLMCapConfig* config : InSdpOrder(media.m_capConfigs)) {
            text += " config " + std::to_string(config->nId) + " t=" + std::to_string(config->nTransportCapId) + " a=";
            for (int32_t id : Ids(config->attributeIds))
                text += std::to_string(id) + ',';
            text += '\n';
        }
        text += " negotiation " + std::to_string(media.m_negotiation) + '\n';
    }
    return text;
}

// The captured message with the description the CSdp builds as its body in
// place of the received one, written by the stack (which also writes
// Content-Type and Content-Length); empty when the message does not parse
// or the build fails.
std::string BuildIntoMessage(const std::string& captured, CSdp& sdp)
{
    com::qelto::sip::Message message;
    if (com::qelto::sip::parseExact(message, captured) != com::qelto::sip::SIP_COMPLETE)
        return std::string();
    message->removeContent();
    com::qelto::sip::SessionDescription* description = message->createSessionDescription();
    if (description == nullptr || sdp.BuildSessionDescription(description) != 1)
        return std::string();
    return com::qelto::sip::built(message);
}

// Each captured baresip description read, built back into its message and
// read again from that message's body; the built messages, by capture name.
std::vector<SipFixtureFile> BuildCapturedDescriptionsBack()
{
    std::vector<SipFixtureFile> builtMessages;
    for (const SipFixtureFile& capture : com::qelto::sip::ReadCapturedSipMessages()) {
        const std::string body = Body(capture.bytes);
        if (capture.name.rfind("baresip-", 0) != 0 || body.find("m=") == std::string::npos)
            continue;
        SCOPED_TRACE(capture.name);
        const int32_t mode = capture.bytes.rfind("SIP/2.0 ", 0) == 0 ? kSdpModeAnswer : kSdpModeOffer;
        CSdp received;
        EXPECT_EQ(Parse(received, body, mode), 1);
        if (received.GetMediaCount("audio") == 0) {
            ADD_FAILURE() << "no audio media read";
            continue;
        }
        EXPECT_GT(received.GetMedia(0)->GetFormatCount(), 0);
        EXPECT_STREQ(received.GetMedia(0)->m_connectionAddress.GetText(), "127.0.0.1");

        received.m_originUser.Assign("agent");
        received.m_originAddress.Assign("127.0.0.1");
        received.m_sessionName.Assign("-");
        const std::string message = BuildIntoMessage(capture.bytes, received);
        if (message.empty()) {
            ADD_FAILURE() << "the description does not build into the message";
            continue;
        }
        CSdp again;
        EXPECT_EQ(Parse(again, Body(message), mode), 1) << message;
        EXPECT_EQ(Describe(again), Describe(received)) << message;
        builtMessages.push_back({capture.name, message});
    }
    return builtMessages;
}

TEST(SdpCapturedTest, BaresipDescriptionsParseAndBuildBack)
{
    const std::vector<SipFixtureFile> builtMessages = BuildCapturedDescriptionsBack();
    std::string names;
    for (const SipFixtureFile& message : builtMessages)
        names += message.name + ' ';
    // Answers and offers, plain, with video, and with keys on RTP/AVP and
    // RTP/SAVP.
    for (const char* name :
         {"baresip-invite-200", "baresip-offer-invite", "baresip-sdes-avp-invite", "baresip-sdes-savp-invite"})
        EXPECT_NE(names.find(std::string(name) + ' '), std::string::npos) << name << " missing from " << names;
}

TEST(SdpCapturedTest, BuiltMessagesAreWellFormedOnTheWire)
{
    const std::vector<SipFixtureFile> builtMessages = BuildCapturedDescriptionsBack();
    ASSERT_FALSE(builtMessages.empty());
    const com::qelto::sip::SipWireCheckResult result = com::qelto::sip::CheckSipWire(builtMessages);
    if (result.status == com::qelto::sip::SipWireCheckResult::kUnavailable)
        QELTO_PEER_MISSING() << "SIP wire check unavailable: " << result.report;
    EXPECT_EQ(result.status, com::qelto::sip::SipWireCheckResult::kClean) << result.report;
}

} // namespace
} // namespace ZHSIP
