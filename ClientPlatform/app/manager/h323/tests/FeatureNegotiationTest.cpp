#include "manager/h323/FeatureNegotiator.h"

#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace H323;

class RecordingSink : public IVideoFeatureSink {
public:
    void SetVideoResumeRequested() override { resumeRequested = true; }
    void SetMaxNonAudioBitRate(uint32_t value) override { bitRate = value; }
    void SetVideoNotAvailable() override { videoUnavailable = true; }
    void SetFarEndVendorId(int a, int b, int c, const std::string& product, const std::string& version) override
    {
        vendor = std::to_string(a) + ":" + std::to_string(b) + ":" + std::to_string(c) + " " + product + "/" + version;
    }
    bool resumeRequested = false;
    uint32_t bitRate = 0;
    bool videoUnavailable = false;
    std::string vendor;
};

EnumeratedParameter Parameter(int64_t id, Content::Kind kind, uint32_t number)
{
    EnumeratedParameter parameter;
    parameter.id = GenericIdentifier::Standard(id);
    parameter.hasContent = true;
    parameter.content.kind = kind;
    parameter.content.number = number;
    return parameter;
}

EnumeratedParameter RawParameter(int64_t id, const std::string& text)
{
    EnumeratedParameter parameter;
    parameter.id = GenericIdentifier::Standard(id);
    parameter.hasContent = true;
    parameter.content.raw.assign(text.begin(), text.end());
    return parameter;
}

GenericData Element(GenericIdentifier id, std::vector<EnumeratedParameter> parameters = {})
{
    GenericData element;
    element.id = std::move(id);
    element.hasParameters = !parameters.empty();
    element.parameters = std::move(parameters);
    return element;
}

GenericData QZFElement(std::vector<EnumeratedParameter> parameters = {})
{
    return Element(GenericIdentifier::Oid(QZFIdentifier()), std::move(parameters));
}

FeatureSetElement Replacement(std::vector<GenericData> supported)
{
    FeatureSetElement set;
    set.replacementFeatureSet = true;
    set.supportedFeatures = std::move(supported);
    return set;
}

std::vector<uint32_t> Types(const std::vector<FeatureDescriptor>& list)
{
    std::vector<uint32_t> types;
    for (const FeatureDescriptor& d : list)
        types.push_back(d.type);
    return types;
}

TEST(FeatureNegotiation, TheOfferedSetEncodesBothFeatures)
{
    FeatureNegotiatorController negotiator(3);
    EXPECT_EQ(3u, negotiator.GetFeatureMask());
    FeatureSetElement element;
    negotiator.CreateFeatureSet(255).EncodeFeatureSet(element, true);
    EXPECT_TRUE(element.replacementFeatureSet);
    EXPECT_EQ(FeatureSetElement::kDesiredPresent | FeatureSetElement::kSupportedPresent, element.presence);
    ASSERT_EQ(2u, element.desiredFeatures.size());
    const GenericData& qzf = element.desiredFeatures[0];
    EXPECT_TRUE(qzf.id.IsOid(QZFIdentifier()));
    EXPECT_EQ(7u, QZFIdentifier().size());
    // Codes 1, 2, 8 and 32 travel as the parameter ids 1, 4, 2 and 6.
    std::vector<int64_t> ids;
    for (const EnumeratedParameter& p : qzf.parameters)
        ids.push_back(p.id.standard);
    EXPECT_EQ((std::vector<int64_t>{1, 4, 2, 6}), ids);
    EXPECT_TRUE(element.desiredFeatures[1].id.IsStandard(6));
    EXPECT_FALSE(element.desiredFeatures[1].hasParameters);
}

TEST(FeatureNegotiation, CreateFeatureSetLeavesOutFeaturesWithoutController)
{
    FeatureNegotiatorController negotiator(2);
    const FeatureSet& set = negotiator.CreateFeatureSet(7);
    EXPECT_EQ(std::vector<uint32_t>{kFeatureEFC}, Types(set.desired));
    EXPECT_EQ(std::vector<uint32_t>{kFeatureEFC}, Types(set.supported));
    EXPECT_TRUE(set.needed.empty());
    negotiator.Reconfigure(3);
    EXPECT_EQ((std::vector<uint32_t>{kFeatureQZF, kFeatureEFC}), Types(negotiator.GetFeatureSet().desired));
}

TEST(FeatureNegotiation, JudgingTheServersReplacementSet)
{
    FeatureNegotiatorController negotiator(3);
    {
        LogCapture log;
        EXPECT_TRUE(negotiator.IsSupportedReplacement(Replacement({Element(GenericIdentifier::Standard(6))}), false));
        EXPECT_TRUE(negotiator.IsFeatureNegotiated(kFeatureEFC));
        EXPECT_FALSE(negotiator.IsFeatureNegotiated(kFeatureQZF));
        EXPECT_TRUE(log.Contains("QZFController:: QZF_FEATURE_NEG Desired but not supported - Will not be able to "
                                 "use Video - IGNORING"));
    }

    // Not a replacement set: accepted, the negotiated features stay.
    FeatureSetElement plain = Replacement({QZFElement()});
    plain.replacementFeatureSet = false;
    EXPECT_TRUE(negotiator.IsSupportedReplacement(plain, false));
    EXPECT_TRUE(negotiator.IsFeatureNegotiated(kFeatureEFC));
    EXPECT_FALSE(negotiator.IsFeatureNegotiated(kFeatureQZF));
    // Forced, the same set is judged.
    EXPECT_TRUE(negotiator.IsSupportedReplacement(plain, true));
    EXPECT_TRUE(negotiator.IsFeatureNegotiated(kFeatureQZF));
    EXPECT_FALSE(negotiator.IsFeatureNegotiated(kFeatureEFC));

    // A descriptor of another identifier is ignored.
    std::vector<uint32_t> foreign = QZFIdentifier();
    foreign.back() = 8;
    EXPECT_TRUE(negotiator.IsSupportedReplacement(
        Replacement({Element(GenericIdentifier::Oid(foreign)), Element(GenericIdentifier::Standard(6))}), false));
    EXPECT_FALSE(negotiator.IsFeatureNegotiated(kFeatureQZF));
    EXPECT_TRUE(negotiator.IsFeatureNegotiated(kFeatureEFC));
}

TEST(FeatureNegotiation, AddSubFeaturesNeedsAnEntryPerController)
{
    FeatureNegotiatorController negotiator(3);
    std::vector<GenericData> list(3);
    LogCapture log;
    EXPECT_FALSE(negotiator.AddSubFeatures(list, 4, 3, 64));
    EXPECT_EQ(3u, list.size());
    EXPECT_TRUE(log.Contains("FeatureNegotiatorController - Max number of SubFeatures added - need to clear before "
                             "adding again"));

    list.clear();
    ASSERT_TRUE(negotiator.AddSubFeatures(list, 4, 1, 64 | 128));
    ASSERT_EQ(1u, list.size());
    EXPECT_TRUE(list[0].id.IsOid(QZFIdentifier()));
    ASSERT_EQ(2u, list[0].parameters.size());
    EXPECT_EQ(7, list[0].parameters[0].id.standard);
    EXPECT_EQ(9, list[0].parameters[1].id.standard);
}

TEST(FeatureNegotiation, ReceivedSubFeaturesReachTheVideoController)
{
    RecordingSink sink;
    FeatureNegotiatorController negotiator(3, &sink);
    EXPECT_TRUE(negotiator.ProcessGenericData({QZFElement({Parameter(7, Content::kNumber32, 384)})}));
    EXPECT_EQ(384u, sink.bitRate);
    EXPECT_TRUE(negotiator.ProcessGenericData(
        {QZFElement({Parameter(5, Content::kNumber8, 0), Parameter(9, Content::kNumber8, 0)}),
         Element(GenericIdentifier::Standard(6))}));
    EXPECT_TRUE(sink.resumeRequested);
    EXPECT_TRUE(sink.videoUnavailable);

    EnumeratedParameter vendor;
    vendor.id = GenericIdentifier::Standard(3);
    vendor.hasContent = true;
    vendor.content.kind = Content::kCompound;
    vendor.content.compound = {Parameter(1, Content::kNumber8, 181), Parameter(2, Content::kNumber8, 0),
                               Parameter(3, Content::kNumber16, 42), RawParameter(4, "Station"),
                               RawParameter(5, "6.2")};
    EXPECT_TRUE(negotiator.ProcessGenericData({QZFElement({vendor})}));
    EXPECT_EQ("181:0:42 Station/6.2", sink.vendor);

    LogCapture log;
    sink.bitRate = 0;
    EXPECT_FALSE(negotiator.ProcessGenericData(
        {QZFElement({Parameter(8, Content::kNumber32, 1), Parameter(7, Content::kNumber32, 99)})}));
    EXPECT_EQ(0u, sink.bitRate) << "processing stops at the first failed sub-feature";
    EXPECT_TRUE(log.Contains("QZFSubFeature::Unknown Type - Unable to process"));
    EXPECT_TRUE(log.Contains("FeatureNegotiatorController: SubFeature not Found in any controller"));
}

TEST(FeatureNegotiation, AReceivedEFCProposalIsTakenOnce)
{
    EnumeratedParameter proposal;
    proposal.id = GenericIdentifier::Standard(1);
    const struct {
        uint32_t controllers;
        GenericData element;
        bool proposal;
    } cases[] = {
        {3, Element(GenericIdentifier::Standard(6), {proposal}), true},
        {3, Element(GenericIdentifier::Standard(6)), false},
        {3, Element(GenericIdentifier::Standard(7), {proposal}), false},
        {1, Element(GenericIdentifier::Standard(6), {proposal}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.controllers) + " " + std::to_string(c.element.id.standard));
        FeatureNegotiatorController negotiator(c.controllers);
        negotiator.ProcessGenericData({c.element});
        EXPECT_EQ(negotiator.TakeEFCProposal(), c.proposal);
        EXPECT_FALSE(negotiator.TakeEFCProposal());
    }
}

TEST(FeatureNegotiation, SetSubFeatureValueOnlyForTheBitRateCodes)
{
    FeatureDescriptor descriptor = MakeQZFDescriptor(2 | 32 | 64);
    SetSubFeatureValue(descriptor, 64, 512);
    SetSubFeatureValue(descriptor, 2, 7);
    ASSERT_EQ(3u, descriptor.data.parameters.size());
    EXPECT_FALSE(descriptor.data.parameters[0].hasContent);
    EXPECT_FALSE(descriptor.data.parameters[1].hasContent);
    EXPECT_TRUE(descriptor.data.parameters[2].hasContent);
    EXPECT_EQ(Content::kNumber32, descriptor.data.parameters[2].content.kind);
    EXPECT_EQ(512u, descriptor.data.parameters[2].content.number);
}

TEST(TTSParameters, ReadsTheGatekeepersValues)
{
    const GenericData element = Element(GenericIdentifier::Oid(TTSIdentifier()),
                                        {Parameter(1, Content::kNumber8, 1), Parameter(2, Content::kNumber16, 3),
                                         Parameter(3, Content::kNumber32, 77), RawParameter(4, "\x01")});
    EXPECT_TRUE(IsTTSIdentifier(element.id));
    EXPECT_FALSE(IsTTSIdentifier(GenericIdentifier::Oid(QZFIdentifier())));
    TTSParameters record;
    ASSERT_TRUE(ReadTTSParameters(element, record));
    EXPECT_TRUE(record.flagA);
    EXPECT_EQ(60, record.value);
    EXPECT_EQ(77u, record.moduleId);
    EXPECT_TRUE(record.flagB);

    const GenericData noModule =
        Element(GenericIdentifier::Oid(TTSIdentifier()), {Parameter(2, Content::kNumber16, 30)});
    EXPECT_FALSE(ReadTTSParameters(noModule, record));
    EXPECT_EQ(30, record.value);
}

} // namespace
