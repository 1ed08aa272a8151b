#include "message/MessageFactory.h"

#include "manager/message/MessageCategory.h"
#include "message/MessageTypes.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

using Msg::CBaseMessage;

namespace {

bool EndsWith(const std::wstring& text, const std::wstring& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The kind a message name's suffix stands for; -1 for a name with none.
int KindOfName(const std::wstring& name)
{
    if (EndsWith(name, L"Request"))
        return Msg::MSG_KIND_REQUEST;
    if (EndsWith(name, L"Response"))
        return Msg::MSG_KIND_RESPONSE;
    if (EndsWith(name, L"Event"))
        return Msg::MSG_KIND_EVENT;
    return -1;
}

} // namespace

TEST(MessageFactory, CreatesEveryCatalogueClassByItsId)
{
    // The category table without the categories of the bus's own messages
    // and of the signaling events, which the catalogue does not use.
    std::set<int> categories;
    for (int c = Msg::MSG_CATEGORY_LOGIN; c <= Msg::MSG_CATEGORY_CERTIFICATES; ++c)
        categories.insert(c);
    for (int c : {int(Msg::MSG_CATEGORY_SIGNALING_EVENT), int(Msg::MSG_CATEGORY_INTERNAL),
                  int(Msg::MSG_CATEGORY_TIMER), int(Msg::MSG_CATEGORY_SC_SIGNALING_EVENT), 19, 34})
        categories.erase(c);

    for (int id = 1; id <= 834; ++id) {
        if (id == 116)
            continue;
        std::unique_ptr<CBaseMessage> message(CMessageFactory::Create(id));
        ASSERT_NE(message, nullptr) << id;
        const Utils::CStringW name = Msg::GetMessageTypeName(static_cast<unsigned>(id));
        EXPECT_EQ(message->typeId, id);
        EXPECT_EQ(message->GetElementName(), name) << id;
        EXPECT_EQ(message->kind, KindOfName(name.GetString())) << id;
        EXPECT_EQ(categories.count(message->category), 1u) << id << " category " << message->category;
        EXPECT_EQ(message->senderId, 0) << id;
        EXPECT_EQ(message->clientId, 0u) << id;

        // A second object of its own, equal to the first; its clone is of
        // the same class, so every class clones itself.
        std::unique_ptr<CBaseMessage> again(CMessageFactory::Create(id));
        EXPECT_NE(again.get(), message.get());
        EXPECT_TRUE(*again == *message) << id;
        std::unique_ptr<CBaseMessage> clone(message->Clone());
        const CBaseMessage& copy = *clone;
        const CBaseMessage& original = *message;
        EXPECT_EQ(typeid(copy), typeid(original)) << id;
    }
}

TEST(MessageFactory, NoObjectForIdsWithoutAClass)
{
    for (int id : {0, -1, 116, 835, 928, INT_MIN, INT_MAX})
        EXPECT_EQ(CMessageFactory::Create(id), nullptr) << id;
}

TEST(MessageFactory, ResponsesOutsideTheNextId)
{
    EXPECT_EQ(Msg::GetResponseTypeId(562), 579);  // start metric monitor
    EXPECT_EQ(Msg::GetResponseTypeId(829), 270);  // MLS string
    EXPECT_EQ(Msg::GetResponseTypeId(500), 0);    // set default alert: none
    EXPECT_EQ(Msg::GetResponseTypeId(705), 0);    // get XMPP id: none
}
