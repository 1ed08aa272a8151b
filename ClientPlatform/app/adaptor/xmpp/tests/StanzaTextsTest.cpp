// JIDs and the stanza layer's wire texts.
#include "adaptor/xmpp/StanzaTexts.h"
#include "adaptor/xmpp/JID.h"

#include <gtest/gtest.h>

namespace {

using Strophe::CJID;

// With "a@b/c/d" the "@" ends the node, the next "/" ends the domain, and the rest, "c/d", is the
// resource with its own slash kept. Without an "@" the slash does not split: "b/c" is a domain as
// a whole. An empty node or resource leaves its separator out of the bare JID, so "@b" gives "b".
TEST(JIDTest, ParseSplitsAtTheFirstAtAndTheFirstSlashAfterIt)
{
    struct Case {
        const char* text;
        const char* node;
        const char* domain;
        const char* resource;
        const char* bare;
    };
    const Case cases[] = {
        {"a@b/c/d", "a", "b", "c/d", "a@b"}, {"b/c", "", "b/c", "", "b/c"}, {"@b", "", "b", "", "b"},
        {"a@b", "a", "b", "", "a@b"},        {"a@b/", "a", "b", "", "a@b"},
    };
    for (const Case& c : cases) {
        const CJID jid{Utils::CStringA(c.text)};
        EXPECT_EQ(jid.GetNode(), c.node) << c.text;
        EXPECT_EQ(jid.GetDomain(), c.domain) << c.text;
        EXPECT_EQ(jid.GetResource(), c.resource) << c.text;
        EXPECT_EQ(jid.GetBareJID(), c.bare) << c.text;
    }
    EXPECT_EQ(CJID(Utils::CStringA("a@b/c/d")).GetFullJID(), "a@b/c/d");
}

// Matching is exact in case, and an unmatched text falls back to a value of its own table: none
// for IQ types and show, but "to" for address types.
TEST(StanzaTextsTest, TextsMatchExactlyAndUnmatchedOnesReadAsNone)
{
    EXPECT_EQ(Strophe::TextToIqType("result"), Strophe::IqTypeResult);
    EXPECT_EQ(Strophe::TextToIqType("Result"), Strophe::IqTypeNone);
    EXPECT_EQ(Strophe::TextToShow("busy"), Strophe::ShowNone);
    EXPECT_EQ(Strophe::TextToPresenceType(""), Strophe::PresenceTypeAvailable);
    EXPECT_EQ(Strophe::TextToChatState("composing"), Strophe::ChatStateComposing);
    EXPECT_EQ(Strophe::TextToErrorType("wait"), Strophe::ErrorTypeWait);
    EXPECT_EQ(Strophe::TextToMessageType("groupchat"), Strophe::MessageTypeGroupchat);
    EXPECT_EQ(Strophe::ShowToText(Strophe::ShowXa), "xa");
    EXPECT_EQ(Strophe::PresenceTypeToText(0), "");
    // Codes below and above the table share one fallback, so an unknown code still yields a
    // condition name that can be written.
    EXPECT_EQ(Strophe::ErrorConditionToText(-1), "undefined-condition");
    EXPECT_EQ(Strophe::ErrorConditionToText(99), "undefined-condition");
    EXPECT_EQ(Strophe::ErrorConditionToText(Strophe::ErrorConditionServiceUnavailable), "service-unavailable");
    // Stream errors keep two fallbacks apart: 26 reads as "unknown error" and -1 as "undefined".
    EXPECT_EQ(Strophe::StreamErrorToText(26), L"unknown error");
    EXPECT_EQ(Strophe::StreamErrorToText(-1), L"undefined");
    EXPECT_EQ(Strophe::StreamErrorToText(Strophe::StreamErrorNotAuthorized), L"not authorized");
    EXPECT_EQ(Strophe::StreamErrorToText(Strophe::StreamErrorConnectionClosed), L"connection closed");
    EXPECT_EQ(Strophe::AddressTypeToText(7), "to");
    // The capital letter makes this an unmatched text, so it reads as a plain "to" recipient, not
    // as a blind copy.
    EXPECT_EQ(Strophe::TextToAddressType("Bcc"), Strophe::AddressTypeTo);
    EXPECT_EQ(Strophe::TextToAddressType("bcc"), Strophe::AddressTypeBcc);
}

} // namespace
