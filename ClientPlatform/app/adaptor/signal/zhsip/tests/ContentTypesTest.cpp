// Content types: the INFO content codes both ways, and the "Accept" list
// handed to the user agent, which joins it into one header.
#include "adaptor/signal/zhsip/ContentTypes.h"

#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Matching ignores surrounding whitespace but nothing else: the padded "application/vivad" still
// gives 4, while a capital letter or a trailing parameter gives 1, the same code an empty or null
// name gets.
TEST(ContentTypes, InfoContentCodeOfAName)
{
    struct {
        const char* name;
        int32_t code;
    } cases[] = {
        {"application/media_control+xml", 2},
        {"application/vivad", 4},
        {"  application/vivad\r\n", 4},
        {"Application/vivad", 1},
        {"application/frolt+xml", 1},
        {"application/vivad; charset=utf-8", 1},
        {"", 1},
        {nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name != nullptr ? c.name : "(null)");
        EXPECT_EQ(ContentTypeToCode(c.name), c.code);
    }
}

TEST(ContentTypes, NameOfAnInfoContentCode)
{
    // Position i holds the name of code i + 2, so code 4 reads names[2], "application/vivad". Code
    // 3 has a name here although looking that name up gives 1, so the two directions are not
    // inverses.
    const char* const names[] = {"application/media_control+xml", "application/frolt+xml", "application/vivad",
                                 "application/ccmp+xml", "application/dtmf-relay"};
    for (int32_t code = 2; code <= 6; ++code) {
        Utils::CStringA name;
        EXPECT_EQ(ContentCodeToType(code, name), 0);
        EXPECT_STREQ(name.GetString(), names[code - 2]);
    }
    for (int32_t code : {1, 0, 7, -1}) {
        // The preset text shows that a refused code returns 1 and leaves the output as it was.
        // Code 1, the answer for unknown names, is itself refused.
        Utils::CStringA name = "kept";
        EXPECT_EQ(ContentCodeToType(code, name), 1);
        EXPECT_STREQ(name.GetString(), "kept");
    }
}

TEST(ContentTypes, AcceptListBecomesOneAcceptHeaderOfTheUserAgent)
{
    LogCapture log;
    ContentTypeList list;
    // An empty list flattens to null, not to a linked list without entries, so a caller has to
    // check the pointer first.
    EXPECT_EQ(list.Flatten(), nullptr);
    EXPECT_EQ(list.GetFlattenedCount(), 0);

    list.Add(11);
    list.Add(20);
    EXPECT_TRUE(log.Contains("Adding header value: 'application/pidf+xml'."));
    EXPECT_TRUE(log.Contains("Adding header value: 'multipart/related'."));

    ZHSIP::CLinkedList* flattened = list.Flatten();
    ASSERT_NE(flattened, nullptr);
    ASSERT_EQ(list.GetFlattenedCount(), 2);
    ASSERT_EQ(flattened->GetCount(), 2);
    const auto* first = static_cast<const ZHSIP::sAcceptEntry*>(flattened->GetAt(0));
    const auto* second = static_cast<const ZHSIP::sAcceptEntry*>(flattened->GetAt(1));
    EXPECT_EQ(first->kind, ZHSIP::kAcceptEntryContentType);
    EXPECT_EQ(first->value, 11);
    EXPECT_EQ(second->kind, ZHSIP::kAcceptEntryContentType);
    EXPECT_EQ(second->value, 20);
    // The entries lie in one array.
    EXPECT_EQ(second, first + 1);

    // A new flattening reflects a later addition.
    list.Add(12);
    // The list is flattened again instead of read through the earlier pointer; both counts go from
    // 2 to 3.
    EXPECT_EQ(list.Flatten()->GetCount(), 3);
    EXPECT_EQ(list.GetFlattenedCount(), 3);
}

} // namespace
