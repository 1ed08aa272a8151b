// Address blocks of event payloads and their counted values.
#include "SipMessageTesting.h"

#include "sipua/support/NameValueList.h"
#include "sipua/support/SipAddress.h"

#include <gtest/gtest.h>

#include <string>

namespace ZHSIP {
namespace {

using SipMessageTesting::Parsed;

// "key[n]value" as the payload writes a counted value.
std::string Counted(const std::string& key, const std::string& value)
{
    return key + "[" + std::to_string(value.size()) + "]" + value;
}

// "{n}item" of a counted list.
std::string Item(const std::string& item)
{
    return "{" + std::to_string(item.size()) + "}" + item;
}

std::string ReadValue(const std::string& payload, const char* key)
{
    CNameValueList pairs;
    pairs.Parse(payload.c_str());
    CStr value;
    pairs.Get(key, value);
    return value.GetText();
}

TEST(SipMessagePayloadTest, AddressBlockCountsItsHeaderStrings)
{
    CSipAddress address;
    address.SetAddress("sip:bob@example.com:5070;transport=tcp;lr");
    address.SetDisplayName("Bob");
    address.SetHeaderParameter("tag", "9");
    address.AddUriHeader("Subject=hi");
    address.AddUriHeader("Replaces=c1%3Bto-tag%3Dt");
    CStr block;
    CSipMessage::AppendAddressData(address, block);
    EXPECT_EQ(std::string(block.GetText()),
              Counted("displayText", "Bob") + "&" + Counted("url", "sip:bob@example.com:5070") + "&" +
                  Counted("headerParams", "tag=9") + "&" + Counted("parameters", "transport=tcp;lr") + "&" +
                  Counted("headers", "Replaces=c1%3Bto-tag%3Dt&Subject=hi"));
    // The address keeps its header strings.
    EXPECT_EQ(address.GetUriHeaderCount(), 2);

    CSipAddress bare;
    bare.SetAddress("sip:example.com");
    CStr bareBlock;
    CSipMessage::AppendAddressData(bare, bareBlock);
    EXPECT_EQ(std::string(bareBlock.GetText()),
              "displayText[0]&url[15]sip:example.com&headerParams[0]&parameters[0]&headers[0]");
}

TEST(SipMessagePayloadTest, ListsStartWithTheLastHeader)
{
    auto message = Parsed("INVITE sip:bob@example.com SIP/2.0\n"
                          "Via: SIP/2.0/UDP 192.0.2.1;branch=z9hG4bK1\n"
                          "From: \"Sales & Support=1\" <sip:sales@example.com>;tag=1\n"
                          "To: <sip:bob&headerParams=isfocus@example.com>\n"
                          "Call-ID: p-1\nCSeq: 1 INVITE\n"
                          "Contact: <sip:first@192.0.2.1>\n"
                          "Contact: <sip:second@192.0.2.2:5070>\n"
                          "Content-Length: 0\n\n");
    const auto contactBlock = [](const std::string& url) {
        return "displayText[0]&" + Counted("url", url) + "&" + Counted("headerParams", "isfocus=0") +
               "&parameters[0]&headers[0]";
    };
    CStr text("lineSetName=a");
    EXPECT_TRUE(message->GetURLData(URL_CONTACT, text));
    EXPECT_EQ(std::string(text.GetText()),
              "lineSetName=a&" + Counted("contacts", Item(contactBlock("sip:second@192.0.2.2:5070")) +
                                                         Item(contactBlock("sip:first@192.0.2.1"))));

    // A display name or a user part holding "&" and "=" reads back intact
    // from the payload and adds no item to the address block.
    CStr payload("lineSetName=a");
    EXPECT_TRUE(message->GetURLData(URL_FROM, payload));
    EXPECT_TRUE(message->GetURLData(URL_TO, payload));
    const std::string from = ReadValue(payload.GetText(), "from");
    EXPECT_EQ(ReadValue(from, "displayText"), "Sales & Support=1");
    EXPECT_EQ(ReadValue(from, "url"), "sip:sales@example.com");
    const std::string to = ReadValue(payload.GetText(), "to");
    EXPECT_EQ(ReadValue(to, "url"), "sip:bob&headerParams=isfocus@example.com");
    EXPECT_EQ(ReadValue(to, "headerParams"), "");

    CStr none;
    EXPECT_FALSE(message->GetURLData(URL_P_ASSERTED_IDENTITY, none));
    EXPECT_FALSE(message->GetURLData(URL_REFER_TO, none));
    EXPECT_TRUE(message->GetURLData(URL_ROUTE, none));
    EXPECT_STREQ(none.GetText(), "");
}

TEST(SipMessagePayloadTest, FeatureListStartsWithTheLastFeatureHeader)
{
    auto message = Parsed("INVITE sip:bob@example.com SIP/2.0\n"
                          "Via: SIP/2.0/UDP 192.0.2.1;branch=z9hG4bK1\n"
                          "Call-ID: p-2\nCSeq: 1 INVITE\n"
                          "QeltoTramel-Feature: namespace=ns1;featureId=f1;caption=Pop;screenpop=true\n"
                          "QeltoTramel-Feature: featureId=f2;os=linux;autoinvoke=true\n"
                          "Content-Length: 0\n\n");
    CStr text;
    EXPECT_TRUE(message->GetQeltoTramelFeatureData(text));
    EXPECT_EQ(std::string(text.GetText()),
              Counted("qeltoTramelFeatures",
                      Item("featureId=f2;platform=linux;isScreenPop=false;isAutoInvoke=true;") +
                          Item("namespace=ns1;featureId=f1;caption=Pop;isScreenPop=true;isAutoInvoke=false;")));
    CStr none;
    EXPECT_FALSE(Parsed("OPTIONS sip:bob@example.com SIP/2.0\nVia: SIP/2.0/UDP 192.0.2.1;branch=z9hG4bK2\n"
                        "Call-ID: p-3\nCSeq: 1 OPTIONS\nContent-Length: 0\n\n")
                     ->GetQeltoTramelFeatureData(none));
}

} // namespace
} // namespace ZHSIP
