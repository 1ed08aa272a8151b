// Checks every generated class against the type-name table: its constructor
// sets the type id, category, kind and name text of its table entry, and
// Clone gives an equal object of the same class.
#include "message/CallEventMessages.h"
#include "message/CallMiscMessages.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"
#include "message/LoginMessages.h"
#include "message/MessageTypes.h"

#include <gtest/gtest.h>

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

struct SClassChecker {
    int category;
    std::set<int>* seen;

    void Check(const Msg::CBaseMessage& message, const char* className) const
    {
        SCOPED_TRACE(className);
        const Utils::CStringW& name = message.GetElementName();
        const std::string ascii(className);
        EXPECT_EQ(L"C" + std::wstring(name.GetString()), std::wstring(ascii.begin(), ascii.end()));
        EXPECT_EQ(Msg::GetMessageTypeId(name), message.typeId);
        EXPECT_EQ(Msg::GetMessageTypeName(static_cast<unsigned>(message.typeId)), name);
        EXPECT_EQ(message.category, category);
        EXPECT_EQ(message.kind, KindOf(message));
        EXPECT_EQ(message.senderId, 0);
        EXPECT_EQ(message.clientId, 0u);
        EXPECT_TRUE(seen->insert(message.typeId).second);

        std::unique_ptr<Msg::CBaseMessage> clone(message.Clone());
        EXPECT_EQ(typeid(*clone), typeid(message));
        EXPECT_TRUE(*clone == message);
        EXPECT_EQ(clone->GetElementName(), name);
    }
};

} // namespace

#define CHECK_CLASS(C) checker.Check(Msg::C(), #C);

TEST(CatalogueClasses, MatchTheTypeTable)
{
    std::set<int> seen;
    {
        SClassChecker checker{7, &seen};
        QELTO_CALL_SESSION_MESSAGES(CHECK_CLASS)
        QELTO_CONFERENCE_MESSAGES(CHECK_CLASS)
        QELTO_CALL_MISC_MESSAGES(CHECK_CLASS)
        QELTO_CALL_EVENT_MESSAGES(CHECK_CLASS)
    }
    EXPECT_EQ(seen.size(), 138u);  // the whole call and conference category
    {
        SClassChecker checker{1, &seen};
        QELTO_LOGIN_MESSAGES(CHECK_CLASS)
    }
    EXPECT_EQ(seen.size(), 138u + 37u);
}
