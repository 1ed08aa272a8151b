#include "manager/presence/events/FeatureStatusEvent.h"

#include <gtest/gtest.h>

using SipEvents::CQeltoFeatureStatusEvent;
using Utils::CStringW;

namespace {

TEST(FeatureStatusEventTest, ReadsFeaturesWithTheirParametersAndCallInformation)
{
    CQeltoFeatureStatusEvent body;
    ASSERT_TRUE(body.parseXML(
        L"<?xml version=\"1.0\"?>\r\n"
        L"<feature-status entity=\"sip:3001@cs.test;x=3001\" version=\"4\" state=\"full\" qoext=\"73001\">\r\n"
        L"<feature name=\"send-all-calls\" status=\"on\">\r\n"
        L"<Call-Info><param pname=\"early\" pval=\"1\"/></Call-Info>\r\n"
        L"<param pname=\"dest\" pval=\"3002\" qoext=\"73002\"/>\r\n"
        L"<other/>\r\n"
        L"<param pname=\"mode\" pval=\"all\"/>\r\n"
        L"<Call-Info><param pname=\"a\" pval=\"1\"/><param pname=\"b\" qoext=\"\" pval=\"2\"/></Call-Info>\r\n"
        L"<Call-Info/>\r\n"
        L"</feature>\r\n"
        L"<extra name=\"skipped\"/>\r\n"
        L"<feature name=\"call-forward\" status=\"off\"/>\r\n"
        L"</feature-status>\r\n"));
    EXPECT_EQ(CStringW(L"sip:73001@cs.test;x=73001"), body.GetEntity());
    EXPECT_EQ(CStringW(L"3001"), body.GetExtension());
    EXPECT_EQ(4, body.GetVersion());
    EXPECT_EQ(CStringW(L"full"), body.GetState());
    ASSERT_EQ(2u, body.GetFeatures().size());

    const SipEvents::CQeltoFeature& first = body.GetFeatures()[0];
    EXPECT_EQ(CStringW(L"send-all-calls"), first.name);
    EXPECT_EQ(CStringW(L"on"), first.status);
    ASSERT_EQ(2u, first.parameters.size());
    EXPECT_EQ(CStringW(L"dest"), first.parameters[0].name);
    EXPECT_EQ(CStringW(L"73002"), first.parameters[0].value);
    EXPECT_EQ(CStringW(L"all"), first.parameters[1].value);
    // The block before the last parameter is not read.
    ASSERT_EQ(2u, first.callInfo.size());
    ASSERT_EQ(2u, first.callInfo[0].parameters.size());
    EXPECT_EQ(CStringW(L"a"), first.callInfo[0].parameters[0].name);
    EXPECT_EQ(CStringW(L"2"), first.callInfo[0].parameters[1].value);
    EXPECT_TRUE(first.callInfo[1].parameters.empty());

    EXPECT_EQ(CStringW(L"call-forward"), body.GetFeatures()[1].name);
    EXPECT_TRUE(body.GetFeatures()[1].parameters.empty());
}

TEST(FeatureStatusEventTest, WithoutQoextTheEntityStaysAndAMissingVersionIsZero)
{
    CQeltoFeatureStatusEvent body;
    ASSERT_TRUE(body.parseXML(L"<feature-status entity=\"sip:3001@cs.test\" state=\"partial\"/>"));
    EXPECT_EQ(CStringW(L"sip:3001@cs.test"), body.GetEntity());
    EXPECT_TRUE(body.GetExtension().IsEmpty());
    EXPECT_EQ(0, body.GetVersion());
    EXPECT_TRUE(body.GetFeatures().empty());
}

TEST(FeatureStatusEventTest, BodiesThatDoNotReadFailWithTheirErrorText)
{
    const struct {
        const wchar_t* body;
        const wchar_t* errorStart;
    } cases[] = {
        {L"<feature-status", L""}, // not well formed: the reader's own text
        {L"<Feature-Status entity=\"sip:1@h\"/>", L"feature-status element is not found in XML.\n <Feature"},
        {L"<feature-status entity=\"3001@h\"><feature name=\"f\"/></feature-status>",
         L"Feature-status entity URI has no extension number.\n<feature-status"},
        {L"<feature-status entity=\"sip:3001\"/>", L"Feature-status entity URI has no extension number."},
        {L"<feature-status entity=\"sip:@h\"/>", L"Feature-status entity URI has no extension number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << CStringW(c.body).GetString());
        CQeltoFeatureStatusEvent body;
        EXPECT_FALSE(body.parseXML(c.body));
        EXPECT_FALSE(body.GetError().IsEmpty());
        if (*c.errorStart) {
            EXPECT_EQ(0, body.GetError().Find(c.errorStart));
        }
        EXPECT_TRUE(body.GetFeatures().empty());
    }
}

} // namespace
