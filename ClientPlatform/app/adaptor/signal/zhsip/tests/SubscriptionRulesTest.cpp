// The SIP adaptor's subscription rules without a user agent: accept lists by
// package, the scheme of subscription targets, the body bytes by charset,
// the answers and results of the subscription operations and the XPIDF
// document of a presence NOTIFY.
#include "adaptor/signal/zhsip/SubscriptionRules.h"
#include "adaptor/signal/zhsip/AttachmentEncoding.h"
#include "adaptor/signal/zhsip/XpidfPresence.h"

#include "testing/LogCapture.h"
#include "sipua/msg/ContentTypeTexts.h"
#include "sipua/support/ModuleTexts.h"
#include "sipua/support/ResultCode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns the pointers into strings, so that comparing two lists compares the texts and not the
// addresses of the literals.
std::vector<std::string> AcceptTypeNames(const std::vector<const char*>& types)
{
    return {types.begin(), types.end()};
}

TEST(SubscriptionRules, AcceptListsFollowThePackage)
{
    struct SRow {
        const wchar_t* package;
        std::vector<std::string> types;
    };
    // The package name is matched as a whole: "presence", "presence.list" and "presence.winfo"
    // have different lists. The order of the types counts too, as the vectors are compared element
    // by element.
    const SRow rows[] = {
        {L"presence.winfo", {"application/watcherinfo+xml"}},
        {L"presence.list", {"multipart/mixed", "application/xpidf+xml"}},
        {L"presence", {"multipart/related", "application/rlmi+xml", "application/pidf+xml", "application/xpidf+xml"}},
        {L"qelto-zq-feature-status", {"application/qelto-zq-feature-status+xml", "multipart/mixed"}},
        {L"dialog", {"application/dialog-info+xml", "multipart/mixed"}},
        {L"conference", {}},
        {L"message-summary", {}},
        {L"", {}},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(Utils::CStringW(row.package).GetString());
        const std::vector<const char*> types = SubscriptionRules::AcceptedContentTypes(row.package);
        EXPECT_EQ(AcceptTypeNames(types), row.types);

        // The ids handed to the user agent name the same types.
        ContentTypeList list;
        // This also succeeds for packages without types, such as "conference": there is nothing to
        // add, and the list stays empty.
        ASSERT_TRUE(SubscriptionRules::AddAcceptedTypes(types, list));
        std::vector<std::string> named;
        for (unsigned i = 0; i < list.GetIds().GetCount(); ++i)
            named.emplace_back(ZHSIP::ContentTypeText(*list.GetIds().GetAt(static_cast<int>(i))));
        EXPECT_EQ(named, row.types);
    }
}

TEST(SubscriptionRules, AUnknownContentTypeLeavesTheListEmpty)
{
    LogCapture log;
    ContentTypeList list;
    // The known type comes first and is still not kept: one unknown name makes the whole call fail
    // with an empty list, so a caller does not get half of its types. The log names the type that
    // was not found.
    EXPECT_FALSE(SubscriptionRules::AddAcceptedTypes({"multipart/mixed", "application/unknown"}, list));
    EXPECT_EQ(list.GetIds().GetCount(), 0u);
    EXPECT_TRUE(log.Contains("application/unknown"));
}

TEST(SubscriptionRules, NewSubscriptionTargets)
{
    struct SRow {
        const char* name;
        const wchar_t* remoteUser;
        const wchar_t* package;
        const wchar_t* userPrefix;
        bool tls;
        const wchar_t* expected;
        // Whether the subscribePrefix callback is expected to be called. It is wanted just for the
        // row whose scheme comes from neither the target, the transport nor the package.
        bool asksSubscribePrefix;
    };
    const SRow rows[] = {
        {"presence over TLS without host", L"bob", L"presence", L"sip:", true, L"sips:bob@server.example", false},
        {"watcher info over UDP", L"bob@example.com", L"presence.winfo", L"sips:", false, L"sip:bob@example.com",
         false},
        {"conference gets no scheme", L"conf-7@conf.example", L"conference", L"sip:", true, L"conf-7@conf.example",
         false},
        {"conference without host", L"conf-7", L"conference", L"sip:", false, L"conf-7@server.example", false},
        {"other packages take the subscribe prefix", L"bob@example.com", L"dialog", L"sip:", false,
         L"sips:bob@example.com", true},
        {"the user's prefix is kept", L"sip:bob@example.com", L"dialog", L"sip:", true, L"sip:bob@example.com", false},
        {"a scheme other than the user's is not doubled", L"sip:bob@example.com", L"presence", L"sips:", true,
         L"sip:bob@example.com", false},
        {"schemes in capitals count", L"SIPS:bob@example.com", L"dialog", L"sip:", false, L"SIPS:bob@example.com",
         false},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts as false for each row, so a call made for an earlier row does not count. The
        // callback holds a reference to it and must not be used after this round of the loop.
        bool asked = false;
        SubscriptionRules::STargetInputs inputs;
        inputs.remoteUser = row.remoteUser;
        inputs.package = row.package;
        inputs.serverAddress = L"server.example";
        inputs.userPrefix = row.userPrefix;
        inputs.tls = row.tls;
        // Returns "sips:", which differs from the "sip:" of the user's prefix in the "dialog" row
        // without TLS, so the result shows which prefix was used.
        inputs.subscribePrefix = [&asked] {
            asked = true;
            return Utils::CStringW(L"sips:");
        };
        EXPECT_EQ(SubscriptionRules::NewSubscriptionTarget(inputs), Utils::CStringW(row.expected));
        EXPECT_EQ(asked, row.asksSubscribePrefix);
    }
}

TEST(SubscriptionRules, BodyBytesFollowTheCharset)
{
    const Utils::CStringW body = L"caf\u00e9";
    // The four characters of the body make five bytes, as U+00E9 takes two in UTF-8. A result in
    // another charset would differ in length.
    const std::string utf8 = "caf\xc3\xa9";
    struct SRow {
        const wchar_t* contentType;
        std::string bytes;
        bool logged;
    };
    // Without a charset parameter the bytes are UTF-8, and the name is accepted in either case and
    // after a space. Any other charset here, even an empty one, gives no bytes and a log line.
    const SRow rows[] = {
        {L"", utf8, false},
        {L"application/pidf+xml", utf8, false},
        {L"text/plain;charset=UTF-8", utf8, false},
        {L"text/plain; charset=utf-8", utf8, false},
        {L"text/plain;charset=iso-8859-1", "", true},
        {L"text/plain;charset=", "", true},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(Utils::CStringW(row.contentType).GetString());
        // One capture per row, because the last two rows both log: with a shared one, the line of
        // the first would satisfy the check of the second.
        LogCapture log;
        const Utils::CStringA bytes = EncodeAttachment(row.contentType, body);
        EXPECT_EQ(std::string(bytes.GetString(), static_cast<size_t>(bytes.GetLength())), row.bytes);
        EXPECT_EQ(log.Contains("ZhSipAdaptor::EncodeAttachment : Incorrect Encoding requested - "), row.logged);
    }
}

TEST(SubscriptionRules, StatesAnswersAndFailures)
{
    EXPECT_STREQ(SubscriptionRules::SubscriptionStateText(0), "active");
    EXPECT_STREQ(SubscriptionRules::SubscriptionStateText(1), "pending");
    EXPECT_STREQ(SubscriptionRules::SubscriptionStateText(2), "terminated");
    // Values on either side of 0 to 2 give a null pointer and not an empty text, so callers have
    // to test for it before they use the result as a string.
    EXPECT_EQ(SubscriptionRules::SubscriptionStateText(3), nullptr);
    EXPECT_EQ(SubscriptionRules::SubscriptionStateText(-1), nullptr);

    EXPECT_EQ(SubscriptionRules::AcceptStatusCode(true), 202);
    EXPECT_EQ(SubscriptionRules::AcceptStatusCode(false), 200);

    const auto lineManagerError = [](uint32_t number) {
        return ZHSIP::MakeFailureCode(ZHSIP::kLineManagerModule, 0, number);
    };
    // Module and number both decide: 31 from the line manager gives 64, while 12 from the same
    // module, or 31 from the module with the next number, gives the general result 1.
    EXPECT_EQ(SubscriptionRules::UnsubscriptionFailure(lineManagerError(31)), 64);
    EXPECT_EQ(SubscriptionRules::UnsubscriptionFailure(lineManagerError(12)), 1);
    EXPECT_EQ(SubscriptionRules::UnsubscriptionFailure(ZHSIP::MakeFailureCode(ZHSIP::kLineManagerModule + 1, 0, 31)),
              1);
}

std::string XpidfText(const Utils::CStringW& text)
{
    return std::string(Utils::WideToUtf8(text).GetString());
}

TEST(SubscriptionRules, XpidfDocumentOfANotify)
{
    SXpidfPresence presence;
    // The local URI has no scheme and the far end's has one. The document adds "sip:" to the first
    // and leaves the "sips:" of the second alone.
    presence.localUri = L"alice@example.com";
    presence.farEndUri = L"sips:bob@example.com";
    presence.priority = 0.8F;
    presence.presenceState = 0;
    const std::string online = XpidfText(BuildXpidfPresence(presence));
    // A reverse search from position 0 can match just at the start, so the result 0 means that the
    // document begins with this header.
    EXPECT_EQ(online.rfind("<?xml version=\"1.0\"?>\n<!DOCTYPE presence\nPUBLIC \"-//IETF//DTD RFCxxxx XPIDF "
                           "1.0//EN\" \"xpidf.dtd\">\n<presence>",
                           0),
              0u)
        << online;
    EXPECT_NE(online.find("<presentity uri=\"sips:bob@example.com;method=SUBSCRIBE\"/>"), std::string::npos) << online;
    EXPECT_NE(online.find("<address uri=\"sip:alice@example.com;user=ip\" priority=\"0.800000\">"), std::string::npos)
        << online;
    EXPECT_NE(online.find("<status status=\"open\"/>"), std::string::npos) << online;
    EXPECT_NE(online.find("<msnsubstatus substatus=\"online\"/>"), std::string::npos) << online;

    // The state sets two elements at once: 0 gave "open" with "online", and 9 gives "closed" with
    // "onaconferencecall".
    presence.presenceState = 9;
    const std::string busy = XpidfText(BuildXpidfPresence(presence));
    EXPECT_NE(busy.find("<status status=\"closed\"/>"), std::string::npos) << busy;
    EXPECT_NE(busy.find("<msnsubstatus substatus=\"onaconferencecall\"/>"), std::string::npos) << busy;

    // Each document takes the next atom id.
    const auto atomId = [](const std::string& text) {
        const size_t at = text.find("<atom id=\"");
        // 10 is the length of the searched text, so the number is read from behind the opening
        // quote up to the closing one. The result -1 stands for a document without an atom id.
        return at == std::string::npos ? -1 : std::stoi(text.substr(at + 10));
    };
    ASSERT_GE(atomId(online), 0) << online;
    // The counter goes on from document to document, so its start depends on what was built before
    // in the process. The test therefore compares the two ids with each other, and no other
    // document may be built between them.
    EXPECT_EQ(atomId(busy), atomId(online) + 1);
}

} // namespace
