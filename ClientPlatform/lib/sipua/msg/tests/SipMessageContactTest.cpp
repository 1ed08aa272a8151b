// This agent's Contact and the bindings a registrar lists; the Supported and
// Require headers the line set adds beside them.
#include "SipMessageTesting.h"

#include "core/base/Random.h"
#include "core/base/TextConversion.h"
#include "sip/core/OptionTag.h"
#include "sipua/support/SipAddress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ZHSIP {
namespace {

using SipMessageTesting::Lines;
using SipMessageTesting::Parsed;
using ContactLines = std::vector<std::string>;

std::unique_ptr<CSipMessage> NewContactMessage()
{
    auto message = std::make_unique<CSipMessage>();
    EXPECT_EQ(message->AllocateSipMessage(), 1);
    return message;
}

TEST(SipMessageContactTest, FeatureTagsAlwaysGoOnTheFirstContact)
{
    auto message = NewContactMessage();
    message->SetContactInfo(0, "sip:alice@192.0.2.1", 5070, kTransportUdp, nullptr, 0);
    const char* const tags[] = {"+qelto.model=J189", "+qelto.sn=\"A 1\"", "+qelto.firmware"};
    message->SetContactInfo(1, "sip:alice@192.0.2.2", 5060, kTransportTcp, tags, 3);
    EXPECT_EQ(Lines(*message, "Contact"),
              (ContactLines{"<sip:alice@192.0.2.1:5070;transport=udp>;+qelto.model=J189;+qelto.sn=\"A 1\"",
                            "<sip:alice@192.0.2.2;transport=tcp>"}));

    // A tag without "=" is recognised and changes nothing; an unknown one is
    // refused.
    EXPECT_EQ(message->SetFeatrureTagParam(0, "qelto.sn"), 1);
    EXPECT_EQ(message->SetFeatrureTagParam(0, "qelto.colour=red"), 0);
    EXPECT_EQ(message->SetFeatrureTagParam(5, "qelto.sn=1"), 0);
    EXPECT_EQ(Lines(*message, "Contact")[0],
              "<sip:alice@192.0.2.1:5070;transport=udp>;+qelto.model=J189;+qelto.sn=\"A 1\"");
}

TEST(SipMessageContactTest, RawParametersAreTakenOnlyAsTheyAreKnown)
{
    const struct {
        const char* text;
        int32_t expected;
        const char* line;
    } cases[] = {
        {"isfocus", 1, "<sip:bob@192.0.2.3>;isfocus"},
        {"isfocus;", 0, "<sip:bob@192.0.2.3>"},
        {"+qelto-zq-keep-mpro", 1, "<sip:bob@192.0.2.3>;+qelto-zq-keep-mpro=yes;support-shuffling"},
        {"adjunct-origination", 1, "<sip:bob@192.0.2.3>;telecommuter-service-leg;adjunct-origination=y"},
        {"reg-id=3", 1, "<sip:bob@192.0.2.3>;reg-id=3"},
        {"color=red", 0, "<sip:bob@192.0.2.3>"},
    };
    for (const auto& c : cases) {
        auto message = NewContactMessage();
        message->SetContactInfo(0, "sip:bob@192.0.2.3", 0, kTransportNone, nullptr, 0);
        EXPECT_EQ(message->SetContactRawParam(0, c.text), c.expected) << c.text;
        EXPECT_EQ(Lines(*message, "Contact"), ContactLines{c.line}) << c.text;
    }
    auto message = NewContactMessage();
    message->SetContactInfo(0, "sip:bob@192.0.2.3", 0, kTransportNone, nullptr, 0);
    EXPECT_EQ(message->SetContactRawParam(0, ("reg-id=" + std::string(256, '1')).c_str()), 0);
    EXPECT_EQ(message->SetContactRawParam(1, "isfocus"), 0);
}

TEST(SipMessageContactTest, RegistrationContactCarriesInstanceRegIdExpiryAndQ)
{
    auto message = NewContactMessage();
    message->SetContactInfo(0, "sip:+49a#b@192.0.2.1", 5070, kTransportUdp, 600, "0.5", 2, nullptr, 0);
    std::string expected = "<sip:+49a%23b@192.0.2.1:5070;transport=udp>;q=0.500;expires=600";
    Utils::CStringW instance;
    if (Utils::CreateInstanceUuid(instance, 1))
        expected +=
            std::string(";+sip.instance=\"<urn:uuid:") + Utils::WideToNarrow(instance).GetString() + ">\";reg-id=2";
    EXPECT_EQ(Lines(*message, "Contact"), ContactLines{expected});

    int32_t expires = 0;
    CStr q;
    bool isFocus = true;
    EXPECT_EQ(message->GetContactExpirationAndQ(0, expires, q, isFocus), 1);
    EXPECT_EQ(expires, 600);
    EXPECT_STREQ(q.GetText(), "0.500000");
    EXPECT_FALSE(isFocus);
}

TEST(SipMessageContactTest, OwnBindingInARegisterResponse)
{
    auto response = Parsed("SIP/2.0 200 OK\n"
                           "Via: SIP/2.0/UDP 192.0.2.1:5070;branch=z9hG4bK1\n"
                           "From: <sip:alice@example.com>;tag=1\n"
                           "To: <sip:alice@example.com>;tag=2\n"
                           "Call-ID: reg-1\n"
                           "CSeq: 2 REGISTER\n"
                           "Contact: <sip:alice@192.0.2.1:5070>;expires=3600;q=0.5\n"
                           "Contact: <sip:alice@192.0.2.9>;expires=120\n"
                           "Content-Length: 0\n\n");
    const struct {
        const char* address;
        int32_t defaultPort;
        bool result;
        int32_t expires;
        const char* q;
    } cases[] = {
        {"sip:alice@192.0.2.1:5070", 0, true, 3600, "0.500000"},
        // User and host compare without case; no port means 5060.
        {"sip:ALICE@192.0.2.9", 0, true, 120, "-1.000000"},
        {"sip:alice@192.0.2.1", 5070, true, 3600, "0.500000"},
        // Foreign bindings only: the own one is gone.
        {"sip:alice@192.0.2.9", 5070, true, 0, ""},
        {"sip:bob@192.0.2.1:5070", 0, true, 0, ""},
        {"  ", 0, false, 0, ""},
    };
    for (const auto& c : cases) {
        int32_t expires = -7;
        CStr q("stale");
        EXPECT_EQ(response->GetContactExpirationAndQ(c.address, c.defaultPort, expires, q), c.result) << c.address;
        EXPECT_EQ(expires, c.expires) << c.address;
        EXPECT_STREQ(q.GetText(), c.q) << c.address;
    }
    auto noContact = Parsed("SIP/2.0 200 OK\nVia: SIP/2.0/UDP 192.0.2.1;branch=z9hG4bK1\nCall-ID: r\n"
                            "CSeq: 3 REGISTER\nContent-Length: 0\n\n");
    int32_t expires = 0;
    CStr q;
    EXPECT_FALSE(noContact->GetContactExpirationAndQ("sip:alice@192.0.2.1", 0, expires, q));
    EXPECT_TRUE(noContact->GetKeepMproFromContactHeader());
}

TEST(SipMessageContactTest, SupportedIsKeptWhileRequireIsReplaced)
{
    const struct {
        const char* existing;
        const char* supported;
        const char* require;
    } cases[] = {
        {"", "100rel,eventlist", "100rel"},
        {"Supported: replaces\nRequire: timer\n", "replaces", "100rel"},
    };
    for (const auto& c : cases) {
        auto message = Parsed(std::string("OPTIONS sip:bob@example.com SIP/2.0\n"
                                          "Via: SIP/2.0/UDP 192.0.2.1;branch=z9hG4bK1\n"
                                          "Call-ID: o-1\nCSeq: 1 OPTIONS\n") +
                              c.existing + "Content-Length: 0\n\n");
        message->SetSupportedHeader(com::qelto::sip::OptionTag::EVENTLIST | com::qelto::sip::OptionTag::REL100);
        message->SetRequireHeader("100rel");
        EXPECT_EQ(Lines(*message, "Supported"), ContactLines{c.supported}) << c.existing;
        EXPECT_EQ(Lines(*message, "Require"), ContactLines{c.require}) << c.existing;
    }
}

} // namespace
} // namespace ZHSIP
