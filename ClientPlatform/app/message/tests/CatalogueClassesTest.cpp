// Checks every generated class against the type-name table: its constructor
// sets the type id, kind and name text of its table entry (and the category
// of the call, conference and login classes), and Clone gives an equal
// object of the same class.
#include "message/MessageTypes.h"
#include "message/tests/CatalogueRegistry.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

namespace {

int KindOf(const Msg::CBaseMessage& message)
{
    if (dynamic_cast<const Msg::CBaseRequest*>(&message))
        return Msg::MSG_KIND_REQUEST;
    if (dynamic_cast<const Msg::CBaseResponse*>(&message))
        return Msg::MSG_KIND_RESPONSE;
    return Msg::MSG_KIND_EVENT;
}

void CheckClass(const CatalogueTesting::SClass& entry, std::set<int>& seen)
{
    SCOPED_TRACE(entry.className);
    const std::unique_ptr<Msg::CBaseMessage> made(entry.make());
    const Msg::CBaseMessage& message = *made;
    const Utils::CStringW& name = message.GetElementName();
    const std::string ascii(entry.className);
    EXPECT_EQ(L"C" + std::wstring(name.GetString()), std::wstring(ascii.begin(), ascii.end()));
    EXPECT_EQ(Msg::GetMessageTypeId(name), message.typeId);
    EXPECT_EQ(Msg::GetMessageTypeName(static_cast<unsigned>(message.typeId)), name);
    EXPECT_EQ(message.kind, KindOf(message));
    EXPECT_EQ(message.senderId, 0);
    EXPECT_EQ(message.clientId, 0u);
    EXPECT_TRUE(seen.insert(message.typeId).second);

    std::unique_ptr<Msg::CBaseMessage> clone(message.Clone());
    const Msg::CBaseMessage& copy = *clone;
    EXPECT_EQ(typeid(copy), typeid(message));
    EXPECT_TRUE(*clone == message);
    EXPECT_EQ(clone->GetElementName(), name);
}

} // namespace

TEST(CatalogueClasses, MatchTheTypeTable)
{
    std::set<int> seen;
    for (const CatalogueTesting::SClass& entry : CatalogueTesting::Classes())
        CheckClass(entry, seen);
    EXPECT_EQ(seen.size(), 833u);
}

TEST(CatalogueClasses, CallConferenceAndLoginCategories)
{
    // The call and conference areas make up the whole call category.
    const std::map<std::string, int> categories = {
        {"call_session", 7}, {"conference", 7}, {"call_misc", 7}, {"call_event", 7}, {"login", 1},
    };
    std::map<int, int> counts;
    for (const CatalogueTesting::SClass& entry : CatalogueTesting::Classes()) {
        const auto category = categories.find(entry.area);
        if (category == categories.end())
            continue;
        const std::unique_ptr<Msg::CBaseMessage> message(entry.make());
        EXPECT_EQ(message->category, category->second) << entry.className;
        ++counts[message->category];
    }
    EXPECT_EQ(counts[7], 138);
    EXPECT_EQ(counts[1], 37);
}
