#include "manager/presence/events/DialogStateEvent.h"

#include <gtest/gtest.h>

using SipEvents::CDialogInfo;
using SipEvents::CDialogStateEvent;

namespace {

const wchar_t* const kTwoDialogs =
    L"<?xml version=\"1.0\"?>\n"
    L"<dialog-info xmlns=\"urn:ietf:params:xml:ns:dialog-info\" version=\"3\" state=\"full\" "
    L"entity=\"sip:2001@corp.test\">\n"
    L" <dialog id=\"d1\" call-id=\"c1@host\" local-tag=\"lt1\" remote-tag=\"rt1\" direction=\"recipient\">\n"
    L"  <state>early</state>\n"
    L"  <qz:hold-state>not-held</qz:hold-state>\n"
    L"  <qz:alert-info>intercom</qz:alert-info>\n"
    L"  <local><identity display=\"Principal\">sip:2001@corp.test</identity>\n"
    L"   <target uri=\"sip:2001@10.0.0.5\"><param pname=\"x\" pval=\"1\"/>"
    L"<param pname=\"+qelto-zq-line\" pval=\"3\"/><param pname=\"+qelto-zq-line\" pval=\"9\"/></target></local>\n"
    L"  <remote><identity display=\"Caller\">sip:3003@corp.test</identity>"
    L"<target uri=\"sip:3003@10.0.0.9\"/></remote>\n"
    L" </dialog>\n"
    L" <dialog id=\"d2\" direction=\"initiator\"><state>proceeding</state>"
    L"<local><identity>sip:2001@corp.test</identity></local>"
    L"<qz:hold-state>held</qz:hold-state></dialog>\n"
    L"</dialog-info>\n";

TEST(DialogStateEventTest, ReadsEveryFieldOfWellFormedDialogs)
{
    CDialogStateEvent body;
    ASSERT_TRUE(body.parseXML(kTwoDialogs));
    EXPECT_FALSE(body.IsPartial());
    EXPECT_EQ(Utils::CStringW(L"sip:2001@corp.test"), body.GetEntity());
    ASSERT_EQ(2u, body.GetDialogs().size());

    const CDialogInfo& first = body.GetDialogs()[0];
    EXPECT_EQ(Utils::CStringW(L"d1"), first.dialogId);
    EXPECT_EQ(Utils::CStringW(L"c1@host"), first.callId);
    EXPECT_EQ(Utils::CStringW(L"lt1"), first.localTag);
    EXPECT_EQ(Utils::CStringW(L"rt1"), first.remoteTag);
    EXPECT_EQ(CDialogInfo::DIRECTION_RECIPIENT, first.direction);
    EXPECT_EQ(CDialogInfo::STATE_EARLY, first.state);
    EXPECT_EQ(CDialogInfo::HOLD_NOT_HELD, first.holdState);
    EXPECT_EQ(CDialogInfo::ALERT_INTERCOM, first.alerting);
    EXPECT_EQ(Utils::CStringW(L"Principal"), first.local.displayName);
    EXPECT_EQ(Utils::CStringW(L"sip:2001@corp.test"), first.local.identity);
    EXPECT_EQ(Utils::CStringW(L"sip:2001@10.0.0.5"), first.local.target);
    EXPECT_EQ(3, first.local.lineNumber); // the first line parameter wins
    EXPECT_EQ(Utils::CStringW(L"Caller"), first.remote.displayName);
    EXPECT_EQ(Utils::CStringW(L"sip:3003@corp.test"), first.remote.identity);
    EXPECT_EQ(Utils::CStringW(L"sip:3003@10.0.0.9"), first.remote.target);
    EXPECT_EQ(-1, first.remote.lineNumber);

    // An unknown state gives 0. Children are searched forward in the
    // package's order: a hold state placed after "local" is found, and the
    // "local" before it no longer is.
    const CDialogInfo& second = body.GetDialogs()[1];
    EXPECT_EQ(CDialogInfo::DIRECTION_INITIATOR, second.direction);
    EXPECT_EQ(CDialogInfo::STATE_OTHER, second.state);
    EXPECT_EQ(CDialogInfo::HOLD_HELD, second.holdState);
    EXPECT_TRUE(second.local.identity.IsEmpty());
    EXPECT_EQ(-1, second.local.lineNumber);
}

TEST(DialogStateEventTest, HoldStateTexts)
{
    const struct {
        const wchar_t* text;
        int32_t holdState;
    } cases[] = {
        {L"held", CDialogInfo::HOLD_HELD},         {L"soft-held", CDialogInfo::HOLD_SOFT_HELD},
        {L"not-held", CDialogInfo::HOLD_NOT_HELD}, {L"Held", CDialogInfo::HOLD_NONE},
        {L"on-hold", CDialogInfo::HOLD_NONE},
    };
    for (const auto& row : cases) {
        Utils::CStringW text;
        text.Format(L"<dialog-info state=\"full\" entity=\"sip:1@h\"><dialog id=\"a\"><state>confirmed</state>"
                    L"<qz:hold-state>%ls</qz:hold-state></dialog></dialog-info>",
                    row.text);
        CDialogStateEvent body;
        ASSERT_TRUE(body.parseXML(text)) << row.text;
        ASSERT_EQ(1u, body.GetDialogs().size()) << row.text;
        EXPECT_EQ(row.holdState, body.GetDialogs()[0].holdState) << row.text;
    }
}

TEST(DialogStateEventTest, PartialUnlessTheStateIsFull)
{
    const struct {
        const wchar_t* root;
        bool partial;
    } cases[] = {
        {L"<dialog-info state=\"full\" entity=\"sip:1@h\"/>", false},
        {L"<dialog-info state=\"partial\" entity=\"sip:1@h\"/>", true},
        {L"<dialog-info entity=\"sip:1@h\"/>", true},
        {L"<dialog-info state=\"Full\" entity=\"sip:1@h\"/>", true},
    };
    for (const auto& row : cases) {
        CDialogStateEvent body;
        ASSERT_TRUE(body.parseXML(row.root)) << row.root;
        EXPECT_EQ(row.partial, body.IsPartial()) << row.root;
        EXPECT_TRUE(body.GetDialogs().empty());
    }
}

TEST(DialogStateEventTest, MalformedOrForeignBodiesFailWithAnError)
{
    const wchar_t* const bodies[] = {
        L"<dialog-info state=\"full\"><dialog id=\"x\">", // not closed
        L"",
        L"<presence entity=\"sip:1@h\"/>",                    // another root
        L"<d:dialog-info xmlns:d=\"urn:x\" state=\"full\"/>", // prefixed root
    };
    for (const wchar_t* text : bodies) {
        CDialogStateEvent body;
        EXPECT_FALSE(body.parseXML(text)) << text;
        EXPECT_FALSE(body.GetError().IsEmpty()) << text;
        EXPECT_TRUE(body.GetDialogs().empty()) << text;
    }
}

TEST(DialogStateEventTest, DialogWithoutChildrenKeepsDefaultsAndLineWithoutDigitsIsZero)
{
    CDialogStateEvent body;
    ASSERT_TRUE(body.parseXML(L"<dialog-info state=\"full\" entity=\"sip:1@h\"><dialog id=\"a\"/>"
                              L"<dialog id=\"b\"><state>terminated</state><qz:alert-info>Intercom</qz:alert-info>"
                              L"<local><target uri=\"sip:1@h\"><param pname=\"+qelto-zq-line\" pval=\"x7\"/>"
                              L"</target></local></dialog></dialog-info>"));
    ASSERT_EQ(2u, body.GetDialogs().size());
    EXPECT_EQ(CDialogInfo::STATE_OTHER, body.GetDialogs()[0].state);
    EXPECT_EQ(-1, body.GetDialogs()[0].local.lineNumber);
    EXPECT_EQ(CDialogInfo::STATE_TERMINATED, body.GetDialogs()[1].state);
    EXPECT_EQ(CDialogInfo::ALERT_INTERNAL, body.GetDialogs()[1].alerting); // case matters
    EXPECT_EQ(0, body.GetDialogs()[1].local.lineNumber);
}

TEST(DialogStateEventTest, EntityExtensionReplacesTheUserPart)
{
    CDialogStateEvent plain;
    ASSERT_TRUE(plain.parseXML(L"<dialog-info state=\"full\" entity=\"sip:100@corp.test\" qoext=\"2001\"/>"));
    EXPECT_EQ(Utils::CStringW(L"sip:2001@corp.test"), plain.GetEntity());

    CDialogStateEvent quoted;
    ASSERT_TRUE(quoted.parseXML(L"<dialog-info state=\"full\" entity=\"sip:100@corp.test\" qoext='\"2001\"'/>"));
    EXPECT_EQ(Utils::CStringW(L"sip:2001@corp.test"), quoted.GetEntity());
}

TEST(DialogStateEventTest, ExtensionRewriteCases)
{
    const struct {
        const wchar_t* text;
        const wchar_t* expected;
    } cases[] = {
        {L"sip:100@corp.test", L"sip:100@corp.test"},                        // no extension
        {L"100 qoext=2001", L"100 qoext=2001"},                              // no "@"
        {L"sip:ab@ab.test qoext=77", L"sip:77@77.test"},                     // every occurrence
        {L"sip:100@corp.test;qoext=2001", L""},                              // one piece carrying it
        {L"sip:100@corp.test  qoext=\"2001\" ;x", L"sip:2001@corp.test;;x"}, // quoted, pieces joined
        {L"100@corp.test:5060 qoext=9", L"100@corp.test:5060"},              // "@" before ":"
    };
    for (const auto& row : cases)
        EXPECT_EQ(Utils::CStringW(row.expected), CDialogStateEvent::RewriteExtension(row.text)) << row.text;
}

} // namespace
