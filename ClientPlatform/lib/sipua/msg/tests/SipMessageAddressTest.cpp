// Addresses written into headers and read back.
#include "SipMessageTesting.h"

#include "sipua/support/SipAddress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ZHSIP {
namespace {

using SipMessageTesting::Lines;
using SipMessageTesting::Parsed;

// Everything an address carries, in one comparable text.
std::string Describe(CSipAddress& address)
{
    CStr uri;
    address.Format(uri, 2);
    std::string text = std::string(uri.GetText()) + " name=" + address.GetDisplayName().GetText();
    CStr headerParameters;
    address.GetHeaderParameters().ToText(headerParameters);
    text += std::string(" hp=") + headerParameters.GetText() + " headers=";
    CStr piece;
    std::vector<std::string> pieces;
    while (address.PopUriHeader(piece))
        pieces.emplace_back(piece.GetText());
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
        address.AddUriHeader(it->c_str());
    for (const std::string& p : pieces)
        text += p + ";";
    return text;
}

std::unique_ptr<CSipMessage> Allocated()
{
    auto message = std::make_unique<CSipMessage>();
    EXPECT_EQ(message->AllocateSipMessage(), 1);
    return message;
}

TEST(SipMessageAddressTest, WrittenAddressesReadBackUnchanged)
{
    const struct {
        URLType type;
        const char* header;
        const char* expectedLine;
        const char* expectedName;
    } cases[] = {
        {URL_FROM, "From", "\"Alice\" <sips:alice@example.com:5061;transport=tcp;maddr=10.0.0.1;x=1;y?a=1&b=2>",
         "Alice"},
        {URL_TO, "To", "\"Alice\" <sips:alice@example.com:5061;transport=tcp;maddr=10.0.0.1;x=1;y?a=1&b=2>", "Alice"},
        {URL_REFER_TO, "Refer-To", nullptr, "Alice"},
        {URL_REFERRED_BY, "Referred-By", nullptr, "Alice"},
        // Contact, Route and Record-Route are written without display name.
        {URL_CONTACT, "Contact", "<sips:alice@example.com:5061;transport=tcp;maddr=10.0.0.1;x=1;y?a=1&b=2>", ""},
        {URL_ROUTE, "Route", nullptr, ""},
        {URL_RECORD_ROUTE, "Record-Route", nullptr, ""},
    };
    for (const auto& c : cases) {
        auto message = Allocated();
        CSipAddress written;
        written.SetAddress("sips:alice@Example.com:5061;transport=tcp;maddr=10.0.0.1;x=1;y");
        written.SetDisplayName("Alice");
        written.AddUriHeader("b=2");
        written.AddUriHeader("a=1");
        ASSERT_EQ(message->SetURLInHeader(c.type, 0, written), 1) << c.header;
        // The URI header strings were taken out of the written address.
        EXPECT_EQ(written.GetUriHeaderCount(), 0);
        if (c.expectedLine != nullptr) {
            EXPECT_EQ(Lines(*message, c.header), std::vector<std::string>{c.expectedLine});
        }

        CSipAddress read;
        ASSERT_EQ(message->GetURLFromHeader(c.type, 0, read), 1) << c.header;
        const std::string hp = c.type == URL_CONTACT ? "isfocus=0" : "";
        EXPECT_EQ(Describe(read), std::string("sips:alice@example.com:5061;transport=tcp;maddr=10.0.0.1;x=1;y name=") +
                                      c.expectedName + " hp=" + hp + " headers=a=1;b=2;")
            << c.header;
        // What was read is written again the same way.
        auto second = Allocated();
        ASSERT_EQ(second->SetURLInHeader(c.type, 0, read), 1);
        EXPECT_EQ(Lines(*second, c.header), Lines(*message, c.header)) << c.header;
    }
}

TEST(SipMessageAddressTest, ThePortIsWrittenUnlessItIsTheDefault)
{
    const struct {
        int32_t port;
        const char* line;
        int32_t readPort;
    } cases[] = {{5060, "<sip:bob@example.com>", 0},
                 {0, "<sip:bob@example.com>", 0},
                 {-1, "<sip:bob@example.com>", 0},
                 {5061, "<sip:bob@example.com:5061>", 5061}};
    for (const auto& c : cases) {
        auto message = Allocated();
        CSipAddress address;
        address.SetAddress("sip:bob@example.com");
        address.SetPort(c.port);
        ASSERT_EQ(message->SetURLInHeader(URL_TO, 0, address), 1);
        EXPECT_EQ(Lines(*message, "To"), std::vector<std::string>{c.line}) << c.port;
        EXPECT_EQ(message->GetURLFromHeader(URL_TO, 0, address), 1);
        EXPECT_EQ(address.GetPort(), c.readPort);
    }
}

TEST(SipMessageAddressTest, ContactAtAMissingIndexIsAppendedAndRouteAlwaysWritesTheFirst)
{
    auto message = Parsed("OPTIONS sip:x@example.com SIP/2.0\n"
                          "Contact: <sip:one@example.com>\n"
                          "Route: <sip:p1.example.com;lr>\n"
                          "Route: <sip:p2.example.com;lr>\n"
                          "Content-Length: 0\n\n");
    CSipAddress address;
    address.SetAddress("sip:two@example.com");
    ASSERT_EQ(message->SetURLInHeader(URL_CONTACT, 3, address), 1);
    EXPECT_EQ(Lines(*message, "Contact"), (std::vector<std::string>{"<sip:one@example.com>", "<sip:two@example.com>"}));
    EXPECT_EQ(message->GetHeaderCount(URL_CONTACT), 2);

    address.SetAddress("sip:p9.example.com;lr");
    ASSERT_EQ(message->SetURLInHeader(URL_ROUTE, 2, address), 1);
    EXPECT_EQ(Lines(*message, "Route"),
              (std::vector<std::string>{"<sip:p9.example.com;lr>", "<sip:p2.example.com;lr>"}));

    // The request-URI and P-Asserted-Identity are read only.
    EXPECT_EQ(message->SetURLInHeader(URL_REQUEST_URI, 0, address), 0);
    EXPECT_EQ(message->SetURLInHeader(URL_P_ASSERTED_IDENTITY, 0, address), 0);
    CSipMessage empty;
    EXPECT_EQ(empty.SetURLInHeader(URL_FROM, 0, address), 0);
}

TEST(SipMessageAddressTest, ReadingsOfTelUrisFocusAndMissingHeaders)
{
    auto message = Parsed("OPTIONS sip:x@example.com;user=phone SIP/2.0\n"
                          "From: \"Desk\" <tel:+15551234;phone-context=example.com>;tag=9\n"
                          "To: <sip:bob@example.com>\n"
                          "Contact: <sip:one@example.com>;isfocus\n"
                          "Contact: <sip:two@example.com>\n"
                          "P-Asserted-Identity: <sip:pai@example.com>\n"
                          "Content-Length: 0\n\n");
    CSipAddress address;
    ASSERT_EQ(message->GetURLFromHeader(URL_FROM, 0, address), 1);
    EXPECT_EQ(address.GetScheme(), kSchemeTel);
    EXPECT_STREQ(address.GetOtherUri().GetText(), "tel:+15551234;phone-context=example.com");
    // Written back (here into To), the tel URI stays as it was read.
    ASSERT_EQ(message->SetURLInHeader(URL_TO, 0, address), 1);
    EXPECT_EQ(Lines(*message, "To"), std::vector<std::string>{"<tel:+15551234;phone-context=example.com>"});

    CStr focus;
    ASSERT_EQ(message->GetURLFromHeader(URL_CONTACT, 0, address), 1);
    address.GetHeaderParameters().Get("isfocus", focus);
    EXPECT_STREQ(focus.GetText(), "1");
    ASSERT_EQ(message->GetURLFromHeader(URL_CONTACT, 1, address), 1);
    address.GetHeaderParameters().Get("isfocus", focus);
    EXPECT_STREQ(focus.GetText(), "0");

    ASSERT_EQ(message->GetURLFromHeader(URL_P_ASSERTED_IDENTITY, 0, address), 1);
    EXPECT_STREQ(address.GetUser().GetText(), "pai");
    ASSERT_EQ(message->GetURLFromHeader(URL_REQUEST_URI, 0, address), 1);
    EXPECT_STREQ(address.GetHost().GetText(), "example.com");

    // A missing header reads nothing and leaves the address empty.
    address.SetDisplayName("stale");
    EXPECT_EQ(message->GetURLFromHeader(URL_CONTACT, 2, address), 0);
    EXPECT_EQ(message->GetURLFromHeader(URL_REFER_TO, 0, address), 0);
    EXPECT_TRUE(address.GetDisplayName().IsEmpty());
    EXPECT_TRUE(address.GetUser().IsEmpty());
    EXPECT_EQ(message->GetHeaderCount(URL_FROM), 0);
    EXPECT_EQ(message->GetHeaderCount(URL_P_ASSERTED_IDENTITY), 1);
}

TEST(SipMessageAddressTest, LongTelUrisAreReadAndCheckedWhole)
{
    // Beyond the 256 characters of a fixed rendering buffer.
    const std::string context(300, 'a');
    const std::string tel = "tel:+15551234;phone-context=" + context + ".example.com";
    const struct {
        std::string to;
        int32_t schemeCheck;
    } cases[] = {{"<" + tel + ">", 0}, {"<" + tel + ";x=sip:b>", 1}};
    for (const auto& c : cases) {
        auto message = Parsed("OPTIONS sip:x@example.com SIP/2.0\nTo: " + c.to + "\nContent-Length: 0\n\n");
        CSipAddress address;
        ASSERT_EQ(message->GetURLFromHeader(URL_TO, 0, address), 1);
        EXPECT_EQ(std::string("<") + address.GetOtherUri().GetText() + ">", c.to);
        EXPECT_EQ(message->CheckUriSchemaInHeader(URL_TO), c.schemeCheck);
    }
}

} // namespace
} // namespace ZHSIP
