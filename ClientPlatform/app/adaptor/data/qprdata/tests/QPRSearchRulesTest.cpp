// The rows of both directory searches as contacts, and the user search's
// name patterns.
#include "adaptor/data/qprdata/QPRSearchRules.h"

#include "testing/TestText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Utils::CStringW;

std::string NumberTexts(const CContact& contact)
{
    std::string text;
    for (unsigned i = 0; i < contact.numberList.GetCount(); ++i) {
        const CContactNumber& number = *contact.numberList.GetAt(static_cast<int>(i));
        text += (i ? " " : "") + TestText::Utf8(number.data) + ":" + std::to_string(number.type) + "/" +
                std::to_string(number.handleSubtype.Get());
    }
    return text;
}

TEST(QPRSearchRulesTest, ContactSearchRowsGiveAddressNumbersAndNotes)
{
    QPR::CQPRSearchResult row;
    row.primaryHandle = L"kari@example.org";
    row.firstName = L"Kari";
    row.address1 = L"x";
    row.address2 = L"Main 1";
    row.city = L"Bergen";
    row.alternateAddresses.Add(L"kari@example.org");
    row.alternateAddresses.Add(L"kari.n@example.org;qoext=4455");
    CContact contact;
    ASSERT_TRUE(QPR::ParseSearchResult(row, contact));
    EXPECT_EQ("kari@example.org", TestText::Utf8(contact.URI));
    EXPECT_TRUE(contact.isBuddy);
    EXPECT_EQ("kari", TestText::Utf8(contact.primary));
    EXPECT_EQ("kari:0/-1 4455:3/-1", NumberTexts(contact));
    EXPECT_EQ("Address:Main 1City:BergenState:Zip:Country:", TestText::Utf8(contact.notes)) << "\"x\" is left out";

    // A bare extension row needs its extension.
    QPR::CQPRSearchResult bare;
    bare.primaryHandle = L"ep__qpr__7@example.org;qoext=";
    CContact none;
    EXPECT_FALSE(QPR::ParseSearchResult(bare, none));
    bare.primaryHandle = L"ep__qpr__7@example.org;qoext=4711";
    CContact extension;
    ASSERT_TRUE(QPR::ParseSearchResult(bare, extension));
    EXPECT_EQ("4711", TestText::Utf8(extension.URI));
    EXPECT_EQ("4711:0/1", NumberTexts(extension));
}

TEST(QPRSearchRulesTest, UserSearchRowsTakeTheirHandlesWithTypesAndSubtypes)
{
    QPR::CQPRSearchUserResult row;
    row.primaryHandle = L"per@example.org;qoext=4711";
    row.building = L"B2";
    const wchar_t* handles[][3] = {{L"4711@example.org;qoext=4711", L"sip", L"e164"},
                                   {L"per@example.org", L"sip", L"username"},
                                   {L"per@jabber.org", L"xmpp", L"jabber"},
                                   {L"5", L"pager", L"new"}};
    for (const auto& h : handles) {
        QPR::CQPRHandle handle;
        handle.handle = h[0];
        handle.handleType = h[1];
        handle.handleSubtype = h[2];
        row.handles.Add(handle);
    }
    CContact contact;
    ASSERT_TRUE(QPR::ParseSearchUserResult(row, contact));
    EXPECT_EQ("4711@example.org", TestText::Utf8(contact.URI)) << "the handle of the extension";
    EXPECT_FALSE(contact.URI.IsEmpty());
    EXPECT_EQ("per", TestText::Utf8(contact.primary));
    EXPECT_EQ("4711:3/0 per:0/1 per:4/4 5:9/-1", NumberTexts(contact));
    EXPECT_EQ("Address:Building:B2City:State:Zip:Country:", TestText::Utf8(contact.notes));

    QPR::CQPRSearchUserResult nothing;
    nothing.primaryHandle = L"x@example.org;qoext=1";
    CContact none;
    EXPECT_FALSE(QPR::ParseSearchUserResult(nothing, none)) << "no handle gives an address";
}

TEST(QPRSearchRulesTest, UserSearchPatternsFollowTheFirstName)
{
    EXPECT_EQ("^Ola.*", TestText::Utf8(QPR::SearchUserPattern(L"Ola", L"Ola")));
    EXPECT_EQ("^Berg.*", TestText::Utf8(QPR::SearchUserPattern(L"Ola", L"Berg")));
    EXPECT_EQ(".*", TestText::Utf8(QPR::SearchUserPattern(L"*", L"*")));
    EXPECT_EQ(".Berg", TestText::Utf8(QPR::SearchUserPattern(L"*", L"Berg")));
    EXPECT_EQ(".?", TestText::Utf8(QPR::SearchUserPattern(L"?", L"?")));
}

} // namespace
