// The local history adaptor: records by session, its observers, its file.
#include "manager/history/LocalHistoryAdaptor.h"

#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestConfiguration.h"
#include "testing/TestFiles.h"
#include "manager/config/ConfigurationManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace P = Config::Param;

class CObserverLog : public IHistoryDataObserver {
public:
    void OnHistoryLoaded(const Utils::CArray<CCallHistoryData>& records) override
    {
        calls.push_back("loaded " + std::to_string(records.GetCount()));
    }
    void OnHistoryRecordAdded(const CCallHistoryData& record) override
    {
        calls.push_back("added " + std::to_string(record.callHistoryId));
    }
    void OnHistoryRecordsDeleted(const Utils::CArray<int32_t>& ids) override
    {
        std::string text = "deleted";
        for (unsigned i = 0; i < ids.GetCount(); ++i)
            text += " " + std::to_string(*ids.GetAt(static_cast<int>(i)));
        calls.push_back(text);
    }
    std::vector<std::string> calls;
};

class LocalHistoryAdaptor : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestConfig::LoadParameterTable(m_config));
        m_config.SetApplicationDataPath(Utils::CStringW());
        m_adaptor.AddObserver(&m_observer);
        m_adaptor.AddObserver(&m_observer);
        m_adaptor.AddObserver(nullptr);
    }
    void Set(int32_t id, const wchar_t* value)
    {
        ASSERT_EQ(0, m_config.SetParameter(id, Utils::CStringW(value), false, true));
    }
    void Create(int32_t session, const wchar_t* name, const wchar_t* address)
    {
        CCallHistoryData record;
        CRemoteUser user;
        user.name = name;
        user.farEndAddress = address;
        record.remoteUsers.Add(user);
        m_adaptor.CreateHistoryRecord(session, record);
    }
    Utils::CStringW NameOf(int32_t session)
    {
        CCallHistoryData record;
        m_adaptor.GetHistoryRecord(m_adaptor.GetHistoryIdFromSessionId(session), record);
        return record.remoteUsers.GetCount() ? record.remoteUsers.GetAt(0)->name : Utils::CStringW(L"(none)");
    }

    TempDir m_home;
    ScopedEnv m_root{"QELTO_AGENT_HOME", m_home.Path().c_str()};
    Config::CConfigurationManager m_config;
    CLocalHistoryAdaptor m_adaptor{&m_config};
    CObserverLog m_observer;
};

// Records by session: one per session, the oldest dropped at the maximum
// (observers told), a nameless and addressless one removed at its end.
TEST_F(LocalHistoryAdaptor, RecordsFollowTheirSessions)
{
    Set(P::CallHistoryMaxEntries, L"10");
    ASSERT_TRUE(m_adaptor.Initialize());
    EXPECT_EQ(std::vector<std::string>{}, m_observer.calls) << "a new file loads nothing";
    for (int32_t session = 1; session <= 10; ++session)
        Create(session, L"Bob", L"sip:bob@other.example");
    Create(10, L"Again", L"sip:x@other.example");
    EXPECT_EQ(10u, m_adaptor.GetHistory().GetCount());
    Create(11, L"", L"");
    EXPECT_EQ((std::vector<std::string>{"deleted 0"}), m_observer.calls);
    EXPECT_EQ(10u, m_adaptor.GetHistory().GetCount());

    m_adaptor.EndHistoryRecord(11, false);
    m_adaptor.EndHistoryRecord(2, true);
    m_adaptor.EndHistoryRecord(2, true);
    EXPECT_EQ((std::vector<std::string>{"deleted 0", "added 1"}), m_observer.calls);
    EXPECT_EQ(9u, m_adaptor.GetHistory().GetCount());
}

// The maximum read at the start bounds the records also when the parameter
// has grown since.
TEST_F(LocalHistoryAdaptor, TheMaximumOfTheStartBoundsTheRecords)
{
    Set(P::CallHistoryMaxEntries, L"10");
    ASSERT_TRUE(m_adaptor.Initialize());
    Set(P::CallHistoryMaxEntries, L"20");
    for (int32_t session = 1; session <= 11; ++session)
        Create(session, L"Bob", L"sip:bob@other.example");
    EXPECT_EQ(10u, m_adaptor.GetHistory().GetCount());
    EXPECT_EQ((std::vector<std::string>{"deleted 0"}), m_observer.calls);
}

// Updates: "CALL FROM" leaves the name empty; a name beginning with "*"
// keeps the entry open for later updates.
TEST_F(LocalHistoryAdaptor, UpdatesFollowTheNameRules)
{
    ASSERT_TRUE(m_adaptor.Initialize());
    Create(1, L"Bob", L"sip:bob@other.example");
    m_adaptor.UpdateHistoryRecord(false, 1, L"CALL FROM", L"sip:bob@other.example", -1);
    EXPECT_EQ(L"", NameOf(1));
    m_adaptor.UpdateHistoryRecord(false, 1, L"*72", L"sip:bob@other.example", -1);
    EXPECT_EQ(L"*72", NameOf(1));
    m_adaptor.UpdateHistoryRecord(false, 1, L"Bob Jones", L"10.0.0.1", -1);
    EXPECT_EQ(L"Bob Jones", NameOf(1));
    CCallHistoryData record;
    m_adaptor.GetHistoryRecord(0, record);
    EXPECT_EQ(L"bob", record.remoteUsers.GetAt(0)->farEndAddress) << "an IP address keeps the address there was";
}

// Deletions report the removed ids in one notification; the file is the
// adaptor's layout and loads back, trimmed to the maximum.
TEST_F(LocalHistoryAdaptor, DeletionsAndTheFile)
{
    ASSERT_TRUE(m_adaptor.Initialize());
    for (int32_t session = 1; session <= 14; ++session)
        Create(session, L"Bob", L"sip:bob@other.example");
    Utils::CArray<int32_t> ids;
    ids.Add(0);
    ids.Add(2);
    EXPECT_EQ(0, m_adaptor.DeleteHistoryRecords(ids, 0, false));
    EXPECT_EQ(14, m_adaptor.DeleteHistoryRecords(Utils::CArray<int32_t>(), 0, true));
    EXPECT_EQ((std::vector<std::string>{"deleted 0 2"}), m_observer.calls);
    ASSERT_TRUE(m_adaptor.Save());
    const std::string text = TestFiles::ReadFileText(m_home.Path() + "/history.xml");
    EXPECT_EQ(std::string::npos, text.find("farEndExtension"));
    EXPECT_EQ(std::string::npos, text.find("isPrivacyEnabled"));

    Set(P::CallHistoryMaxEntries, L"10");
    CLocalHistoryAdaptor again(&m_config);
    CObserverLog observer;
    again.AddObserver(&observer);
    ASSERT_TRUE(again.Initialize());
    EXPECT_EQ((std::vector<std::string>{"loaded 10"}), observer.calls);
    EXPECT_EQ(4, again.GetHistory().GetAt(0)->callHistoryId) << "the twelve left, trimmed to the ten newest";
}

// A registration under another account than the previous one clears it.
TEST_F(LocalHistoryAdaptor, AnotherAccountClearsTheRecords)
{
    ASSERT_TRUE(m_adaptor.Initialize());
    Create(1, L"Bob", L"sip:bob@other.example");
    Set(P::PrevSipUserAccount, L"sip:alice@pbx.example");
    Set(P::SipUserAccount, L"sip:alice@pbx.example");
    m_adaptor.ProcessLoginStatus(true);
    EXPECT_EQ(1u, m_adaptor.GetHistory().GetCount());
    Set(P::SipUserAccount, L"sip:dave@pbx.example");
    m_adaptor.ProcessLoginStatus(true);
    EXPECT_EQ(0u, m_adaptor.GetHistory().GetCount());
    EXPECT_EQ((std::vector<std::string>{"deleted -1"}), m_observer.calls);
}

} // namespace
