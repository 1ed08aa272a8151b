// The non-standard data messages inside NonStandardParameters: which
// identifiers are accepted, a round trip through a parameter, bounds on what
// the peer sends, clean-up and malformed data.
#include "manager/h323/nsd/NsdMessage.h"
#include "asn1per/Codec.h"
#include "asn1per/VendorIdentifiers.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace H323;
using asn1per::Value;

namespace {

Value Parameter()
{
    return Value::Of(asn1per::BuiltInSchema(), "H323-MESSAGES", "NonStandardParameter");
}

class NsdMessage : public ::testing::Test {
protected:
    // The worlds live as long as the process, so running this before every test just repeats the
    // check and leaves them ready.
    void SetUp() override { ASSERT_EQ(CNsdMessage::initialize(), 0); }

    // A login reject of `textLength` 'T's encoded into a parameter.
    Value Reject(size_t textLength)
    {
        Value parameter = Parameter();
        CNsdMessage message;
        // Encode writes straight into the parameter's data, so the parameter is complete when it
        // is returned and no longer needs the message.
        message.AttachTo(parameter);
        Value& reject = message.Message().Select("loginReject");
        reject.Set("reason").number = 11;
        reject.Set("value").number = 7;
        reject.Set("text").octets.assign(textLength, 'T');
        EXPECT_EQ(message.Encode(), 0);
        return parameter;
    }
};

} // namespace

TEST_F(NsdMessage, AcceptedIdentifiers)
{
    using namespace asn1per::vendor;
    struct SCase {
        std::vector<uint32_t> arcs;
        int result;
    };
    // Accept compares whole arc lists, so an identifier that differs in one arc or has one too
    // many is refused just like a foreign one.
    const SCase cases[] = {{std::vector<uint32_t>(kNsdIdentifier), 0},
                           {std::vector<uint32_t>(kNsdIdentifierAlternative), 0},
                           {{2, 16, 840, 1, kArcA, 4, 2, 1, 9}, -1},
                           {{2, 16, 840, 1, kArcB, 4, 2, 1}, -1}};
    for (const SCase& c : cases) {
        Value parameter = Parameter();
        parameter.Set("nonStandardIdentifier").Select("object").arcs = c.arcs;
        CNsdMessage message;
        EXPECT_EQ(message.Accept(parameter), c.result) << c.arcs.back();
    }
    // This alternative has no object identifier to compare; Accept must refuse it by the chosen
    // alternative, before it looks at arcs.
    Value h221 = Parameter();
    h221.Set("nonStandardIdentifier").Select("h221NonStandard");
    CNsdMessage message;
    EXPECT_EQ(message.Accept(h221), -1);
}

TEST_F(NsdMessage, ALoginRejectRoundTripsThroughItsParameterWithBoundedTexts)
{
    const Value parameter = Reject(128);
    EXPECT_EQ(parameter.At("nonStandardIdentifier").Alternative().arcs,
              std::vector<uint32_t>(asn1per::vendor::kNsdIdentifier));
    CNsdMessage received;
    ASSERT_EQ(received.Accept(parameter), 0);
    ASSERT_EQ(received.ProcIncomingMessage(), 0);
    EXPECT_EQ(received.Kind(), 4);
    // Room for the longest text the round trip uses, 128 characters, plus the NUL.
    char text[129];
    CopyText(received.Message().Alternative().At("text").octets, text, sizeof text);
    EXPECT_EQ(std::string(text), std::string(128, 'T'));

    const std::vector<uint8_t> longer(200, 'T');
    CopyText(longer, text, sizeof text);
    EXPECT_EQ(std::string(text), std::string(128, 'T')) << "128 characters and a NUL";

    // The same message claiming 200 octets of text is refused on reading.
    Value forged = parameter;
    std::vector<uint8_t>& octets = forged.Set("data").octets;
    // Finds the text by its 128 equal octets; the octet just before it is the length. The two
    // assertions make sure that there is such an octet and that it does hold 128 before it is
    // overwritten.
    const auto run = std::search_n(octets.begin(), octets.end(), 128, uint8_t('T'));
    ASSERT_NE(run, octets.begin());
    ASSERT_EQ(*(run - 1), 128);
    *(run - 1) = 200;
    // 128 + 72 = 200, so the data really holds as many octets as the length claims, and the
    // refusal comes from the bound and not from data running out. The insertion may move the
    // buffer, so the length is patched through run beforehand.
    octets.insert(octets.end(), 72, 'T');
    LogCapture log;
    CNsdMessage refused;
    // The identifier is untouched, so Accept still agrees and the refusal is left to the decoder.
    // A status above 0 is the codec's own, unlike the -1 for a missing target or a trapped
    // exception.
    ASSERT_EQ(refused.Accept(forged), 0);
    EXPECT_GT(refused.ProcIncomingMessage(), 0);
    EXPECT_TRUE(log.Contains("ossDecode failed"));
}

TEST_F(NsdMessage, MalformedAndUnknownData)
{
    LogCapture log;
    Value parameter = Reject(10);
    std::vector<uint8_t>& data = parameter.Set("data").octets;
    const std::vector<uint8_t> whole = data;
    // Tries every proper prefix, from no octets at all up to one short of the whole message. The
    // copy in whole is needed because data is overwritten on each pass.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        data.assign(whole.begin(), whole.begin() + long(cut));
        CNsdMessage message;
        message.Accept(parameter);
        EXPECT_NE(message.ProcIncomingMessage(), 0) << cut;
    }

    CNsdMessage reserved;
    Value reservedParameter = Parameter();
    reserved.AttachTo(reservedParameter);
    // An alternative that the codec can code but ProcIncomingMessage does not list: decoding
    // returns 0 and just the log tells of it.
    reserved.Message().Select("reserved14");
    ASSERT_EQ(reserved.Encode(), 0);
    CNsdMessage received;
    received.Accept(reservedParameter);
    EXPECT_EQ(received.ProcIncomingMessage(), 0);
    EXPECT_TRUE(log.Contains("ERROR: CNsdMessage::ProcIncomingMessage: invalid message type"));
}

TEST_F(NsdMessage, SwitchInfoResponseWithoutFeaturesDecodes)
{
    std::vector<uint8_t> data;
    CNsdMessage sent;
    sent.AttachToData(&data);
    // The feature list is chosen but left empty, so the decoder has to produce an empty list and
    // not an error. Both messages work on the same plain vector, without a parameter around it.
    sent.Message().Select("switchInfoResponse").Set("response").Select("featureInfo");
    ASSERT_EQ(sent.Encode(), 0);
    CNsdMessage received;
    received.AttachToData(&data);
    ASSERT_EQ(received.ProcIncomingMessage(), 0);
    EXPECT_EQ(received.Kind(), 6);
    EXPECT_TRUE(received.Message().Alternative().At("response").Alternative().items.empty());
}

TEST_F(NsdMessage, CleanUpOfAnEncodedOwnerReleasesOnlyTheBuffer)
{
    std::vector<uint8_t> data;
    CNsdMessage owner;
    owner.AttachToData(&data);
    owner.Message().Select("discoveryCapabilities").Set("capabilities").number = 384;
    ASSERT_EQ(owner.Encode(), 0);
    ASSERT_FALSE(data.empty());
    // An encoded owner empties the attached vector, while kind 12 can still be read from the
    // value.
    owner.CleanUp();
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(owner.Kind(), 12) << "the value stays";

    CNsdMessage lender;
    lender.AttachToData(&data);
    // Has to come after AttachToData, which makes the message an owner again. CleanUp then takes
    // its other path: the octets remain and the value is replaced by an empty one, hence kind 0.
    lender.SetOwnsBuffer(false);
    lender.Message().Select("discoveryCapabilities").Set("capabilities").number = 384;
    ASSERT_EQ(lender.Encode(), 0);
    lender.CleanUp();
    EXPECT_FALSE(data.empty());
    EXPECT_EQ(lender.Kind(), 0);
}
