// The resource-lists body as written.
#include "manager/presence/events/ResourceListsEvent.h"

#include "testing/TestText.h"

#include <gtest/gtest.h>

namespace {

using SipEvents::CResourceEntry;
using SipEvents::CResourceList;
using SipEvents::CResourceListsEvent;

// The -1 defaults stand for "not set": such an entry gets no confirmation attribute, and in a
// partial list its action is written as "add".
CResourceEntry Entry(const wchar_t* uri, int32_t action = -1, int32_t confirmation = -1)
{
    CResourceEntry entry;
    entry.uri = uri;
    entry.action = action;
    entry.confirmationHandling = confirmation;
    return entry;
}

// The list's state is left at its default, which is written as "full". The second entry has action
// 1, yet no qz:action appears, because a full list leaves the actions out; its confirmation 1
// still comes out as "prompt".
TEST(ResourceListsEventTest, AFullListWritesOnlyTheEntriesUris)
{
    CResourceList list;
    list.name = L"contactList";
    list.entries.Add(Entry(L"sips:3001@corp.test"));
    list.entries.Add(Entry(L"sips:3002@corp.test", 1, 1));
    CResourceListsEvent body;
    body.AddList(list);
    EXPECT_EQ(std::wstring(L"<?xml version=\"1.0\" encoding='UTF-8' ?>\r\n"
                           L"<resource-lists xmlns=\"urn:ietf:params:xml:ns:resource-lists\" "
                           L"xmlns:qz=\"urn:ietf:params:xml:ns:resource-lists\">\r\n"
                           L"<list name=\"contactList\" qz:state=\"full\">\r\n"
                           L"<entry uri=\"sips:3001@corp.test\"/>\r\n"
                           L"<entry uri=\"sips:3002@corp.test\" qz:acl-confirm-handling=\"prompt\"/>\r\n"
                           L"</list>\r\n"
                           L"</resource-lists>\r\n"),
              TestText::Str(body.build()));
    // An unrelated element is accepted, so a true result here says nothing about the content.
    EXPECT_TRUE(body.parseXML(L"<anything/>"));
}

// In a partial list each entry carries an action: 1 gives "remove" and the unset -1 gives "add".
// Confirmation 0 gives "block", so 0 is a real value and differs from unset.
TEST(ResourceListsEventTest, APartialListWritesEachEntrysAction)
{
    CResourceList partial;
    partial.name = L"a";
    partial.state = CResourceList::STATE_PARTIAL;
    partial.entries.Add(Entry(L"sips:1@x", 1, 0));
    partial.entries.Add(Entry(L"sips:2@x"));
    CResourceList stateless;
    stateless.name = L"b";
    // 7 is neither full nor partial, so the list loses its qz:state attribute and its entry's
    // action 1 is not written either.
    stateless.state = 7;
    stateless.entries.Add(Entry(L"sips:3@x", 1));
    CResourceListsEvent body;
    body.AddList(partial);
    body.AddList(stateless);
    const std::wstring text = TestText::Str(body.build());
    EXPECT_NE(std::wstring::npos, text.find(L"<list name=\"a\" qz:state=\"partial\">\r\n"
                                            L"<entry uri=\"sips:1@x\" qz:action=\"remove\" "
                                            L"qz:acl-confirm-handling=\"block\"/>\r\n"
                                            L"<entry uri=\"sips:2@x\" qz:action=\"add\"/>\r\n</list>"))
        << text;
    EXPECT_NE(std::wstring::npos, text.find(L"<list name=\"b\">\r\n<entry uri=\"sips:3@x\"/>\r\n</list>")) << text;
}

} // namespace
