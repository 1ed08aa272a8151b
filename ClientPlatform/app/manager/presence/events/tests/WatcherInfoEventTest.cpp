/*
 * Checks the reading of watcherinfo documents and the writing of the reply that approves pending
 * watchers. A parse fills the version, state, namespace and a list of watcher lists, each with its
 * own watchers, and stops with a specific error at the first required part it misses. Building
 * goes the other way, from lists handed to the constructor, and adds to a running count of
 * approvals. The last test joins both ends by parsing what was built.
 */
#include "manager/presence/events/WatcherInfoEvent.h"

#include <gtest/gtest.h>

using SipEvents::CWatcher;
using SipEvents::CWatcherInfoEvent;
using SipEvents::CWatcherList;
using Utils::CStringW;

namespace {

// The event is "subscribe" for each watcher, so an "approved" in built text can come only from
// build().
CWatcher MakeWatcher(const wchar_t* id, const wchar_t* status, const wchar_t* uri)
{
    CWatcher watcher;
    watcher.id = id;
    watcher.status = status;
    watcher.event = L"subscribe";
    watcher.uri = uri;
    return watcher;
}

// The XML declaration and the line breaks between elements must not disturb the reading. The
// second watcher has no display-name and the second list has no watchers; both are valid, giving
// an empty string and an empty list.
TEST(WatcherInfoEventTest, ReadsListsAndWatchers)
{
    CWatcherInfoEvent body;
    ASSERT_TRUE(
        body.parseXML(L"<?xml version=\"1.0\"?>\r\n"
                      L"<watcherinfo xmlns=\"urn:ietf:params:xml:ns:watcherinfo\" version=\"7\" state=\"full\">\r\n"
                      L"<watcher-list resource=\"sip:2001@pres.test\" package=\"presence\">\r\n"
                      L"<watcher id=\"w1\" event=\"subscribe\" status=\"pending\" "
                      L"display-name=\"Ann\">sip:ann@pres.test</watcher>\r\n"
                      L"<watcher id=\"w2\" event=\"approved\" status=\"active\">sip:bob@pres.test</watcher>\r\n"
                      L"</watcher-list>\r\n"
                      L"<watcher-list resource=\"sip:2001@pres.test\" package=\"dialog\"/>\r\n"
                      L"</watcherinfo>\r\n"));
    EXPECT_EQ(7, body.GetVersion());
    EXPECT_EQ(CStringW(L"full"), body.GetState());
    EXPECT_EQ(CStringW(L"urn:ietf:params:xml:ns:watcherinfo"), body.GetNamespace());
    ASSERT_EQ(2u, body.GetWatcherLists().GetCount());
    const CWatcherList& list = *body.GetWatcherLists().GetAt(0);
    EXPECT_EQ(CStringW(L"sip:2001@pres.test"), list.resource);
    EXPECT_EQ(CStringW(L"presence"), list.package);
    ASSERT_EQ(2u, list.watchers.GetCount());
    const CWatcher& ann = *list.watchers.GetAt(0);
    EXPECT_EQ(CStringW(L"w1"), ann.id);
    EXPECT_EQ(CStringW(L"pending"), ann.status);
    EXPECT_EQ(CStringW(L"subscribe"), ann.event);
    EXPECT_EQ(CStringW(L"Ann"), ann.displayName);
    EXPECT_EQ(CStringW(L"sip:ann@pres.test"), ann.uri);
    EXPECT_TRUE(list.watchers.GetAt(1)->displayName.IsEmpty());
    EXPECT_EQ(0u, body.GetWatcherLists().GetAt(1)->watchers.GetCount());
}

// "v2" is present but not a number, so it reads as 0 and the parse succeeds. That differs from a
// missing or empty version, which fails in the test below.
TEST(WatcherInfoEventTest, AVersionThatIsNoNumberReadsAsZeroAndNoListIsFine)
{
    CWatcherInfoEvent body;
    ASSERT_TRUE(body.parseXML(L"<watcherinfo version=\"v2\" state=\"partial\"/>"));
    EXPECT_EQ(0, body.GetVersion());
    EXPECT_TRUE(body.GetNamespace().IsEmpty());
    EXPECT_EQ(0u, body.GetWatcherLists().GetCount());
}

// Each row leaves out or empties one required part and expects the message for it. The state is
// compared case-sensitively, so "Full" counts as not found.
TEST(WatcherInfoEventTest, EachMissingPartFailsWithItsOwnText)
{
    // Deliberately left open inside the list: a row appends its watcher and the closing tags.
    const wchar_t* const kList =
        L"<watcherinfo version=\"1\" state=\"full\"><watcher-list resource=\"r\" package=\"p\">";
    const struct {
        CStringW body;
        const wchar_t* error;
        // How many lists remain after the failure. A list is kept once it has been read
        // completely: a faulty watcher leaves 0, while a fault in the second list leaves the
        // first, so 1.
        unsigned listsKept;
    } cases[] = {
        {L"<winfo version=\"1\" state=\"full\"/>", L"WATCHERINFO Element not found in XML\n %ls", 0},
        {L"<watcherinfo state=\"full\"/>", L"VERSION not found in XML\n %ls", 0},
        {L"<watcherinfo version=\"\" state=\"full\"/>", L"VERSION not found in XML\n %ls", 0},
        {L"<watcherinfo version=\"1\" state=\"Full\"/>", L"STATE not found in XML\n %ls", 0},
        {L"<watcherinfo version=\"1\"/>", L"STATE not found in XML\n %ls", 0},
        {L"<watcherinfo version=\"1\" state=\"full\"><watcher-list package=\"p\"/></watcherinfo>",
         L"RESOURCE not found in XML\n %ls", 0},
        {L"<watcherinfo version=\"1\" state=\"full\"><watcher-list resource=\"r\"/></watcherinfo>",
         L"PACKAGE not found in XML\n %ls", 0},
        {CStringW(kList) + L"<watcher event=\"e\" status=\"s\">u</watcher></watcher-list></watcherinfo>",
         L"ID not found in XML\n %ls", 0},
        {CStringW(kList) + L"<watcher id=\"i\" status=\"s\">u</watcher></watcher-list></watcherinfo>",
         L"EVENT not found in XML\n %ls", 0},
        {CStringW(kList) + L"<watcher id=\"i\" event=\"e\" status=\"\">u</watcher></watcher-list></watcherinfo>",
         L"STATUS not found in XML\n %ls", 0},
        {CStringW(kList) + L"<watcher id=\"i\" event=\"e\" status=\"s\"></watcher></watcher-list></watcherinfo>",
         L"URI not found in XML\n %ls", 0},
        {CStringW(kList) + L"</watcher-list><watcher-list resource=\"r2\"/></watcherinfo>",
         L"PACKAGE not found in XML\n %ls", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.body.GetString());
        CWatcherInfoEvent body;
        EXPECT_FALSE(body.parseXML(c.body));
        // The expected text starts as the message pattern and gets the whole body in place of %ls,
        // so the error must quote the document that failed.
        CStringW expected = c.error;
        expected.Replace(L"%ls", c.body);
        EXPECT_EQ(expected, body.GetError());
        EXPECT_EQ(c.listsKept, body.GetWatcherLists().GetCount());
    }
}

// Of the four watchers only w1 has exactly the status "pending"; "Pending" with a capital is not
// approved. Watchers that are not approved are left out of the text, so the second list, which has
// none to approve, is written self-closed.
TEST(WatcherInfoEventTest, BuildApprovesOnlyPendingWatchersAndCountsThem)
{
    CWatcherList presence;
    presence.resource = L"sip:2001@pres.test";
    presence.package = L"presence";
    presence.watchers.Add(MakeWatcher(L"w1", L"pending", L"sip:ann@pres.test"));
    presence.watchers.Add(MakeWatcher(L"w2", L"active", L"sip:bob@pres.test"));
    presence.watchers.Add(MakeWatcher(L"w3", L"Pending", L"sip:cy@pres.test"));
    CWatcherList none;
    none.resource = L"r&1";
    none.package = L"dialog";
    none.watchers.Add(MakeWatcher(L"w4", L"terminated", L"sip:dee@pres.test"));
    Utils::CArray<CWatcherList> lists;
    lists.Add(presence);
    lists.Add(none);

    // The event is given the state "full" but writes "partial", as the text holds only the
    // approved watchers.
    CWatcherInfoEvent body(3, L"full", L"urn:ietf:params:xml:ns:watcherinfo", lists);
    // If the watcher were shared, w1 would no longer be pending and its line would be missing from
    // the built text.
    presence.watchers.GetAt(0)->status = L"active"; // the event keeps its own copies
    const CStringW golden =
        L"<?xml version=\"1.0\"?>"
        L"<watcherinfo xmlns=\"urn:ietf:params:xml:ns:watcherinfo\" version=\"3\" state=\"partial\">\r\n"
        L"<watcher-list resource=\"sip:2001@pres.test\" package=\"presence\">\r\n"
        L"<watcher id=\"w1\" event=\"approved\" status=\"active\">sip:ann@pres.test</watcher>\r\n"
        L"</watcher-list>\r\n"
        L"<watcher-list resource=\"r&amp;1\" package=\"dialog\"/>\r\n"
        L"</watcherinfo>\r\n";
    EXPECT_EQ(golden, body.build());
    EXPECT_EQ(1, body.GetApprovedCount());
    // The second build gives the same text, so the first one did not mark w1 as active in the
    // stored lists. The count is not reset between builds and therefore goes from 1 to 2.
    EXPECT_EQ(golden, body.build());
    EXPECT_EQ(2, body.GetApprovedCount());

    // Reading the built text back shows that it satisfies the parser's own required parts and that
    // the approved watcher arrives as active.
    CWatcherInfoEvent reread;
    ASSERT_TRUE(reread.parseXML(golden));
    EXPECT_EQ(3, reread.GetVersion());
    EXPECT_EQ(CStringW(L"partial"), reread.GetState());
    EXPECT_EQ(CStringW(L"active"), reread.GetWatcherLists().GetAt(0)->watchers.GetAt(0)->status);
}

} // namespace
