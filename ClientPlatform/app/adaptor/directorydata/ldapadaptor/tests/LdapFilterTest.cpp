// The search filters, with the escaping of user text, and the mapping of
// directory entries to contacts.
#include "adaptor/directorydata/ldapadaptor/LdapFilter.h"
#include "adaptor/directorydata/ldapadaptor/LdapAttributes.h"
#include "core/base/TextConversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Narrow(const Utils::CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

CDirectorySearchCriteria Named(const Utils::CStringW& name)
{
    CDirectorySearchCriteria criteria;
    criteria.name = name;
    return criteria;
}

TEST(LdapFilter, PlainSearchSplitsTheName)
{
    const struct {
        const wchar_t* name;
        const char* filter;
    } cases[] = {
        {L"Ann Moore", "(|(&(sn=Moore*)(givenName=Ann*))(cn=Ann Moore*))"},
        {L"Moore,Ann", "(|(&(sn=Moore*)(givenName=Ann*))(cn=Moore,Ann*))"},
        {L"Moore, Ann", "(|(&(sn=Moore*)(givenName= Ann*))(cn=Moore, Ann*))"},
        {L"Moore", "(|(|(|(givenName=Moore*)(sn=Moore*))(cn=Moore*))(telephoneNumber=*Moore*))"},
        {L"Ann ", "(|(givenName=Ann*)(cn=Ann *))"},
        {L",Moore", "(|(givenName=Moore*)(cn=,Moore*))"},
        {L"Moore,", "(|(sn=Moore*)(cn=Moore,*))"},
        {L",", "(cn=,*)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.filter, Narrow(DIRDATA::FormatSearchCriteria(Named(c.name)))) << Narrow(c.name);
}

// User text never changes the filter's structure: every special character
// of a value is written as its escape.
TEST(LdapFilter, SpecialCharactersAreEscaped)
{
    const wchar_t withNul[] = {L'a', L'\0', L'b'};
    const struct {
        Utils::CStringW name;
        const char* filter;
    } cases[] = {
        {L"a(b", "(|(|(|(givenName=a\\28b*)(sn=a\\28b*))(cn=a\\28b*))(telephoneNumber=*a\\28b*))"},
        {L"\\", "(|(|(|(givenName=\\5c*)(sn=\\5c*))(cn=\\5c*))(telephoneNumber=*\\5c*))"},
        {L"*", "(|(|(|(givenName=\\2a*)(sn=\\2a*))(cn=\\2a*))(telephoneNumber=*\\2a*))"},
        {Utils::CStringW(withNul, 3), "(|(|(|(givenName=a\\00b*)(sn=a\\00b*))(cn=a\\00b*))(telephoneNumber=*a\\00b*))"},
        {L"x*)(|(uid=*", "(|(|(|(givenName=x\\2a\\29\\28|\\28uid=\\2a*)(sn=x\\2a\\29\\28|\\28uid=\\2a*))"
                         "(cn=x\\2a\\29\\28|\\28uid=\\2a*))(telephoneNumber=*x\\2a\\29\\28|\\28uid=\\2a*))"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.filter, Narrow(DIRDATA::FormatSearchCriteria(Named(c.name))));
}

TEST(LdapFilter, AdvancedSearchAndsTheGivenFields)
{
    CDirectorySearchCriteria criteria;
    criteria.advanced = true;
    criteria.firstName = L"Ann";
    criteria.city = L"Ly)on";
    EXPECT_EQ("(&(&(givenName=Ann*))(l=Ly\\29on*))", Narrow(DIRDATA::FormatSearchCriteria(criteria)));
    criteria.name = L"Moore";
    EXPECT_EQ("(|(|(givenName=Moore*)(sn=Moore*))(cn=Moore*))", Narrow(DIRDATA::AdvancedSearchCriteria(criteria)));
}

using Attributes = std::vector<std::pair<std::string, std::vector<std::string>>>;

TEST(LdapAttributes, EntriesBecomeContacts)
{
    CContact contact;
    // "uid" fills the user id under every server type; names compare in
    // lower case.
    ASSERT_TRUE(DIRDATA::EntryToContact({{"uid", {"ann"}}, {"SN", {"Moore"}}, {"company", {"Acme"}}},
                                        DIRDATA::SERVER_ACTIVE_DIRECTORY, -1, contact));
    EXPECT_EQ("ann", Narrow(contact.userId));
    EXPECT_EQ("Moore", Narrow(contact.lastName));
    ASSERT_EQ(1u, contact.details.details.GetCount());
    EXPECT_EQ("company", Narrow(contact.details.details.GetAt(0)->name));
    EXPECT_EQ(5, contact.dataSource.Get());

    // The messaging handle's attribute maps twice.
    ASSERT_TRUE(DIRDATA::EntryToContact({{"mobile", {"+15550100"}}}, DIRDATA::SERVER_NOVELL, 2, contact));
    ASSERT_EQ(2u, contact.numberList.GetCount());
    EXPECT_EQ(2, contact.numberList.GetAt(0)->type);
    EXPECT_EQ(3, contact.numberList.GetAt(1)->type);
    EXPECT_TRUE(contact.isBuddy);
    EXPECT_EQ("+15550100", Narrow(contact.URI));

    // Names of another server type's column, or of none, map nothing.
    EXPECT_FALSE(DIRDATA::EntryToContact({{"fullname", {"Ann Moore"}}, {"objectclass", {"person"}}},
                                         DIRDATA::SERVER_ACTIVE_DIRECTORY, -1, contact));
    EXPECT_TRUE(DIRDATA::EntryToContact({{"fullname", {"Ann Moore"}}}, DIRDATA::SERVER_NOVELL, -1, contact));
    EXPECT_EQ("Ann Moore", Narrow(contact.displayName));
}

} // namespace
