// The watcher access-control list: the service's list read into settings
// (policy texts in any case, entry actions, the skipped entries), the
// change operations' texts on the wire, and the downloaded list posted.
#include "adaptor/data/qprdata/QPRAccessRules.h"
#include "adaptor/data/qprdata/tests/QPRServiceFixture.h"

namespace {

using TestThreads::WaitUntil;
using Utils::CStringW;

QPR::GetPermissionsTypeResponse Answer(const wchar_t* policy,
                                       const std::vector<std::pair<const wchar_t*, const wchar_t*>>& entries)
{
    QPR::GetPermissionsTypeResponse answer;
    answer.defaultPolicy = policy;
    for (const auto& [address, action] : entries) {
        QPR::CQPRAccessEntry entry;
        entry.address = address;
        entry.action = action;
        answer.accessEntries.Add(entry);
    }
    return answer;
}

TEST(QPRAccessRulesTest, PolicyTextsReadInAnyCaseAndOnlyTheirExactWords)
{
    const std::pair<const wchar_t*, int32_t> cases[] = {{L"AllowAll", 1},  {L"ALLOWALL", 1}, {L"allowOnList", 2},
                                                        {L"allowList", 0}, {L"", 0},         {L"BlockAll", 0}};
    for (const auto& [text, policy] : cases) {
        int parsed = -1;
        EXPECT_EQ(policy, QPR::ReadAccessControlList(Answer(text, {}), parsed).defaultPolicy) << text;
        EXPECT_EQ(0, parsed);
    }
    EXPECT_EQ(CStringW(L""), QPR::PolicyText(5));
    EXPECT_EQ(CStringW(L"AllowOnList"), QPR::PolicyText(2));
    EXPECT_EQ(CStringW(L""), QPR::AccessTypeText(9));
    EXPECT_EQ(CStringW(L"video"), QPR::AccessTypeText(3));
}

TEST(QPRAccessRulesTest, EntriesAllowOrBlockTheirAddressAndUnusableOnesAreSkipped)
{
    LogCapture log;
    int parsed = 0;
    const CAccessControlSettings settings = QPR::ReadAccessControlList(
        Answer(L"allowonlist",
               {{L"ann@x", L"a"}, {L"bo@x", L"allow"}, {L"*", L"A"}, {L"", L"D"}, {L"cy@x", L"D"}, {L"ann@x", L"A"}}),
        parsed);
    EXPECT_EQ(3, parsed);
    ASSERT_EQ(2u, settings.allowedUsers.GetCount()) << "duplicates stay";
    EXPECT_EQ(CStringW(L"ann@x"), *settings.allowedUsers.GetAt(1));
    ASSERT_EQ(1u, settings.blockedUsers.GetCount());
    EXPECT_EQ(CStringW(L"cy@x"), *settings.blockedUsers.GetAt(0));
    EXPECT_TRUE(log.Contains("ParseAccessControlEntry: Encountered unknown action string 'ALLOW'.\n"));
    EXPECT_TRUE(log.Contains("ParseAccessControlEntry: 'address' field is empty.\n"));
}

class QPRAccessControlTest : public QPRTest::ServiceFixture {};

TEST_F(QPRAccessControlTest, ChangesGoOutWithTheirTextsAndTheDownloadedListIsPosted)
{
    ASSERT_EQ(0, m_adaptor->Initialize(Settings()));
    ASSERT_EQ(0, m_adaptor->SetPermissionsType(5, 0));
    ASSERT_EQ(0, m_adaptor->AuthorizeUser(L"ann@example.org", 9));
    ASSERT_EQ(0, m_adaptor->BlockUser(L"bo@example.org"));
    ASSERT_EQ(0, m_adaptor->RemoveUserFromList(L"cy@example.org"));
    const std::string policy = m_service->Envelopes("setPermissionsType").at(0);
    EXPECT_NE(std::string::npos, policy.find("<defaultPolicy/>")) << policy;
    EXPECT_NE(std::string::npos, policy.find("<area>presence</area>")) << policy;
    const std::string authorized = m_service->Envelopes("authorizeUser").at(0);
    EXPECT_NE(std::string::npos, authorized.find("<area/>")) << authorized;
    EXPECT_NE(std::string::npos, authorized.find("<address>ann@example.org</address>")) << authorized;
    EXPECT_NE(std::string::npos, m_service->Envelopes("blockUser").at(0).find("<area>presence</area>"));
    EXPECT_NE(std::string::npos, m_service->Envelopes("removeUserFromList").at(0).find("cy@example.org"));
    EXPECT_TRUE(m_log.Contains("SetPermissionsType(user= 1001@example.org, default policy= , access type= presence)"));

    ASSERT_EQ(0, m_adaptor->BeginUpdateAccessControlList());
    ASSERT_TRUE(WaitUntil([this] { return !m_bus.Of<Msg::CAccessControlListUpdatedEvent>().empty(); }));
    EXPECT_EQ(1, m_bus.Of<Msg::CAccessControlListUpdatedEvent>()[0]->data.defaultPolicy);
}

// While the service is asked, the cache pass posts the cached list first:
// the list is there even when the service then fails.
TEST_F(QPRAccessControlTest, TheCachedListIsPostedBeforeTheServiceIsAsked)
{
    ASSERT_EQ(0, m_adaptor->Initialize(Settings()));
    ASSERT_EQ(0, m_adaptor->BeginUpdateAccessControlList());
    ASSERT_TRUE(WaitUntil([this] { return EndedStatus("AccessControlList") >= 0; }));
    ASSERT_EQ(0, EndedStatus("AccessControlList"));
    ASSERT_EQ(1u, m_bus.Of<Msg::CAccessControlListUpdatedEvent>().size());

    m_service->Fault("getPermissionsType", "soapenv:Server", "down", "");
    m_bus.Clear();
    ASSERT_EQ(0, m_adaptor->BeginUpdateAccessControlList());
    ASSERT_TRUE(WaitUntil([this] { return EndedStatus("AccessControlList") >= 0; }));
    EXPECT_NE(0, EndedStatus("AccessControlList"));
    EXPECT_EQ(2u, m_service->Envelopes("getPermissionsType").size());
    const auto posted = m_bus.Of<Msg::CAccessControlListUpdatedEvent>();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(1, posted[0]->data.defaultPolicy);
    EXPECT_EQ(1u, m_bus.Of<Msg::CRemoteDataDownloadStartedEvent>().size()) << "the cache pass posts no events";
}

} // namespace
