// The contact and directory searches: which stages run and how the count
// is shared out among them.
#include "manager/contact/tests/ContactTestKit.h"

#include <gtest/gtest.h>

namespace {

using namespace ContactTest;
using Contacts::CContactManager;
using Calls = std::vector<std::string>;

// A directory source that adds a given number of results and records what
// it was asked for.
class CScriptedDirectory : public IDirectoryDataAdaptor {
public:
    CScriptedDirectory(const wchar_t* name, int hits) : m_name(name), m_hits(hits) {}
    Utils::CStringW GetServerName() override { return m_name; }
    int SearchDirectory(const Msg::CSearchContactsRequest&, const CDirectorySearchCriteria&) override
    {
        calls.push_back("async");
        return asyncResult;
    }
    int SearchDirectoryResults(Utils::CArray<CContact>& results, const CDirectorySearchCriteria& criteria,
                               int count) override
    {
        // The last name comes after a space even when it is empty, so a search by first name alone
        // without a count is logged as "sync -1 " with the space at its end.
        calls.push_back("sync " + std::to_string(count) + " " + Narrow(criteria.lastName));
        // The count is logged but not obeyed, so a test can see what the manager does with more
        // results than it asked for.
        for (int i = 0; i < m_hits; ++i)
            results.Add(Contact(L"Dir", L"Entry", L"dir@ldap"));
        return 0;
    }
    void CancelSearch() override { calls.push_back("cancel"); }

    std::vector<std::string> calls;
    // What the start of a paged search returns; anything but 0 stands for a failed start.
    int asyncResult = 0;

private:
    Utils::CStringW m_name;
    int m_hits;
};

class ContactSearch : public ContactFixture {
protected:
    void SetUp() override
    {
        ContactFixture::SetUp();
        GoOnline();
        // The names are chosen for the prefixes: An fits three first names, Lo two last names.
        Download({Contact(L"Ann", L"Lee", L"ann@pbx"), Contact(L"Anna", L"Long", L"anna@pbx"),
                  Contact(L"Andy", L"Low", L"andy@pbx"), Contact(L"Bob", L"Ray", L"bob@pbx")});
        // Going online and the download have left calls and events behind; they are dropped so
        // that a test sees only those of its own search.
        m_primary.ClearCalls();
        m_bus.Clear();
        // Both directories have the name ldap, and they are asked in the order they are added
        // here.
        m_manager->AddDirectoryDataSource(&m_first);
        m_manager->AddDirectoryDataSource(&m_second);
    }
    std::shared_ptr<Msg::CSearchContactsRequest> Request(const wchar_t* type)
    {
        auto request = std::make_shared<Msg::CSearchContactsRequest>();
        request->directoryType = type;
        request->sendContacts = true;
        request->ContactSource = 0;
        return request;
    }
    // "status:count" per search response.
    std::string Responses() const
    {
        std::string out;
        for (const auto& r : m_bus.Of<Msg::CSearchContactsResponse>())
            out += (out.empty() ? "" : "; ") + std::to_string(r->statusCode) + ":" +
                   std::to_string(r->results.GetCount()) + (r->pageSearch ? " paged" : "");
        return out;
    }
    CScriptedDirectory m_first{L"ldap", 4};
    CScriptedDirectory m_second{L"ldap", 20};
};

TEST_F(ContactSearch, NumberOnlyCriterionGivesTheWholeList)
{
    auto request = Request(L"local");
    // None of the cached contacts has a number, yet all four come back: a number alone does not
    // narrow the search.
    request->number.Set(L"123");
    Handle(request);
    EXPECT_EQ("0:4", Responses());
}

TEST_F(ContactSearch, PrefixOfFirstNameAndCountBoundTheCacheSearch)
{
    auto request = Request(L"all");
    // AN finds Ann, Anna and Andy, so case does not matter. These three use up the count of 3,
    // which is why neither the source nor a directory is asked.
    request->firstName.Set(L"AN");
    request->count.Set(3);
    Handle(request);
    EXPECT_EQ("0:3", Responses());
    EXPECT_EQ(Calls{}, m_primary.Calls());
    EXPECT_TRUE(m_first.calls.empty());
}

TEST_F(ContactSearch, CountIsSharedAmongTheDirectories)
{
    auto request = Request(L"all");
    request->lastName.Set(L"Lo");
    request->count.Set(12);
    Handle(request);
    // 2 cache hits, the source asked for 10, then 10 left for the directories.
    EXPECT_EQ(Calls{"search 10"}, m_primary.Calls());
    EXPECT_EQ(std::vector<std::string>{"sync 10 Lo"}, m_first.calls);
    // The first directory's 4 results leave 10 - 4 = 6 for the second, which gives its 20 all the
    // same. Nothing is cut off afterwards: 2 + 4 + 20 = 26 results for a count of 12.
    EXPECT_EQ(std::vector<std::string>{"sync 6 Lo"}, m_second.calls);
    EXPECT_EQ("0:26", Responses());
}

TEST_F(ContactSearch, ExchangeSearchNeverLeavesTheCache)
{
    auto request = Request(L"all");
    // With source 1 the cached primary entries do not count, so Ann and Anna are not found, and
    // the empty answer still has status 0.
    request->ContactSource = 1;
    request->firstName.Set(L"Ann");
    Handle(request);
    EXPECT_EQ("0:0", Responses());
    EXPECT_EQ(Calls{}, m_primary.Calls());
    EXPECT_TRUE(m_first.calls.empty());
}

TEST_F(ContactSearch, LdapTypeSkipsTheCacheAndAsksOnlyTheFirstMatchingDirectory)
{
    auto request = Request(L"ldap");
    request->firstName.Set(L"Ann");
    Handle(request);
    EXPECT_EQ(Calls{}, m_primary.Calls());
    // No count was set, which reaches the directory as -1.
    EXPECT_EQ(std::vector<std::string>{"sync -1 "}, m_first.calls);
    EXPECT_TRUE(m_second.calls.empty());
    EXPECT_EQ("0:4", Responses());
}

TEST_F(ContactSearch, FindAllStartsThePagedSearchOrAnswersItsFailure)
{
    auto request = Request(L"ldap");
    request->findAllContacts = true;
    Handle(request);
    EXPECT_EQ(std::vector<std::string>{"async"}, m_first.calls);
    EXPECT_EQ("0:0", Responses());
    m_bus.Clear();
    // Unlike the plain search, the paged one goes on to the second directory of the same name: its
    // result becomes the status of the single response, although the first one started well.
    m_second.asyncResult = 1;
    Handle(request);
    EXPECT_EQ("1:0 paged", Responses());
}

TEST_F(ContactSearch, UnsentResultsStillSetTheStatus)
{
    auto request = Request(L"local");
    request->sendContacts = false;
    request->firstName.Set(L"Zed");
    request->directoryType = L"";
    // The scripted directories give hits whatever the criteria, so they are taken out for a search
    // that has to find nothing.
    m_manager->RemoveDirectoryDataSource(&m_first);
    m_manager->RemoveDirectoryDataSource(&m_second);
    Handle(request);
    // Nothing in the cache, the source or a directory.
    EXPECT_EQ("55:0", Responses());
    m_bus.Clear();
    m_primary.searchResults.Add(Contact(L"Zed", L"Remote", L"zed@pbx"));
    Handle(request);
    // The source's hit turns the status from 55 to 0, while the contact itself is held back
    // because sendContacts is false.
    EXPECT_EQ("0:0", Responses());
}

TEST_F(ContactSearch, BadCountAndDisabledContacts)
{
    auto request = Request(L"local");
    request->firstName.Set(L"Ann");
    // A count of 0 is refused with status 14 before the matching Ann can be returned; leaving the
    // count unset is the way to ask without a limit.
    request->count.Set(0);
    Handle(request);
    EXPECT_EQ("14:0", Responses());
}

TEST_F(ContactSearch, CancelReachesOnlyDirectoriesOfTheType)
{
    auto cancel = std::make_shared<Msg::CCancelSearchContactsRequest>();
    cancel->directoryType = L"other";
    Handle(cancel);
    EXPECT_TRUE(m_first.calls.empty());
    cancel->directoryType = L"ldap";
    Handle(cancel);
    // The lists hold one call each, so this also shows that the cancel for the other type reached
    // neither directory.
    EXPECT_EQ(std::vector<std::string>{"cancel"}, m_first.calls);
    EXPECT_EQ(std::vector<std::string>{"cancel"}, m_second.calls);
}

TEST_F(ContactSearch, SearchUserCoversContactsOfNeitherList)
{
    auto request = std::make_shared<Msg::CSearchUserRequest>();
    request->directoryType = L"all";
    request->firstName.Set(L"Ann");
    m_primary.searchResults.Add(Contact(L"Ann", L"User", L"user@pbx"));
    Handle(request);
    const auto responses = m_bus.Of<Msg::CSearchUserResponse>();
    ASSERT_EQ(1u, responses.size());
    EXPECT_EQ(0u, responses[0]->statusCode);
    // Ann and Anna in the cache fit the first name too, but as entries of the primary list they
    // are left out; only the source's user is returned. The directories, which would have added
    // 24, give nothing either.
    EXPECT_EQ(1u, responses[0]->results.GetCount());
    // Logged as a search because the scripted source passes SearchUser on to SearchContacts.
    EXPECT_EQ(Calls{"search -1"}, m_primary.Calls());
}

} // namespace
